#pragma once
// Reading a recorded printout back: where a text was drawn, its page, the row it belongs to (the
// texts at its page and y) and the texts of a page's header and body.
#include "RecordingSurface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace printtest {

struct PrintedPages {
  const PagedSurface& surface;

  static const std::string& headerRule() {
    static const std::string rule(87, '-');
    return rule;
  }

  // The index of the first drawn `text` from `from` on, or npos.
  std::size_t find(const std::string& text, std::size_t from = 0) const {
    for (std::size_t i = from; i < surface.drawn.size(); ++i)
      if (surface.drawn[i].text == text) return i;
    return std::string::npos;
  }
  bool printed(const std::string& text) const { return find(text) != std::string::npos; }
  // The page (from 1) that holds drawn entry `index`.
  std::size_t pageOf(std::size_t index) const {
    return static_cast<std::size_t>(std::upper_bound(surface.pageStarts.begin(), surface.pageStarts.end(), index) -
                                    surface.pageStarts.begin());
  }
  // The entries on the page and at the y of entry `at`, in order.
  std::vector<Drawn> row(std::size_t at) const {
    std::vector<Drawn> out;
    for (std::size_t i = 0; i < surface.drawn.size(); ++i)
      if (pageOf(i) == pageOf(at) && surface.drawn[i].y == surface.drawn[at].y) out.push_back(surface.drawn[i]);
    return out;
  }
  std::vector<std::string> rowTexts(std::size_t at) const {
    std::vector<std::string> out;
    for (const Drawn& d : row(at)) out.push_back(d.text);
    return out;
  }
  // The x of each entry of the row, to 1/1000 mm.
  std::vector<double> rowXs(std::size_t at) const {
    std::vector<double> out;
    for (const Drawn& d : row(at)) out.push_back(std::round(d.x * 1000) / 1000);
    return out;
  }
  // The texts of a page (from 1) down to the page header's rule, and those after it.
  std::vector<std::string> header(std::size_t page = 1) const { return part(page, true); }
  std::vector<std::string> body(std::size_t page = 1) const { return part(page, false); }

 private:
  std::vector<std::string> part(std::size_t page, bool head) const {
    const std::size_t start = surface.pageStarts[page - 1];
    const std::size_t end = page < surface.pageStarts.size() ? surface.pageStarts[page] : surface.drawn.size();
    std::vector<std::string> out;
    bool afterRule = false;
    for (std::size_t i = start; i < end; ++i) {
      if (afterRule != head) out.push_back(surface.drawn[i].text);
      if (surface.drawn[i].text == headerRule()) {
        if (head) break;
        afterRule = true;
      }
    }
    return out;
  }
};

}  // namespace printtest
