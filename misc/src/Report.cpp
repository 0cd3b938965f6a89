/*
 * Holds an ordered list of heap-allocated report items, moves it over the wire and prints it as
 * HTML table rows. An item accepted by addReportItem belongs to the report from then on and dies
 * with it. Printing picks one of two cell writers by whether the item carries a format, and turns
 * text into UTF-8 before escaping it. mCount is the count last read from a stream, not the number
 * of items held.
 */
#include "Report.h"

#include <ace/Log_Msg.h>

#include <cstdio>
#include <new>

#include "HtmlText.h"
#include "TextEncoding.h"
#include "Serializer.h"
#include "ValueFormat.h"

const ACE_CString Report::mTypeName("Report");

namespace {

const size_t kInitialCapacity = 32;

const char kValueCellStart[] = "<td align=\"right\" class=\"normalData\" style=\"padding-right: 50px;\" width=\"150\">";

void printFormattedCell(const ReportItem& aItem, const FlexVar& aValue) {
  const std::string lText = misc::renderFormatted(aItem.getFormatting().c_str(), aValue);
  std::printf("%s%s</td>", kValueCellStart, misc::htmlEscape(misc::toUtf8(lText.c_str()).c_str()).c_str());
}

void printPlainCell(const FlexVar& aValue) {
  switch (aValue.getType()) {
    case FlexVar::FlexVar_Long:
      std::printf("%s%ld</td>", kValueCellStart, aValue.getLong());
      break;
    case FlexVar::FlexVar_Float:
      std::printf("%s%1.4f</td>", kValueCellStart, static_cast<double>(aValue.getFloat()));
      break;
    case FlexVar::FlexVar_Double:
      std::printf("%s%1.4f</td>", kValueCellStart, aValue.getDouble());
      break;
    case FlexVar::FlexVar_CString:
      std::printf("%s%s</td>", kValueCellStart, misc::htmlEscape(misc::toUtf8(aValue.getCString().c_str()).c_str()).c_str());
      break;
    // Kinds without a case here, such as bool or none, print a dash, whereas the formatted path
    // leaves their cell empty.
    default:
      std::printf("%s-</td>", kValueCellStart);
      break;
  }
}

}  // namespace

Report::Report() : mCount(0) { mReportItems.reserve(kInitialCapacity); }

// Copies each item, because the destructor deletes them and two reports must not share one.
Report::Report(const Report& aObject) : RemoteObject(), mCount(aObject.mCount) {
  mReportItems.reserve(aObject.mReportItems.size() > kInitialCapacity ? aObject.mReportItems.size() : kInitialCapacity);
  for (const ReportItem* lItem : aObject.mReportItems) {
    mReportItems.push_back(new ReportItem(*lItem));
  }
}

Report::~Report() {
  for (ReportItem* lItem : mReportItems) {
    delete lItem;
  }
}

// Takes ownership only when it returns 0; after -1 the caller must still delete the item.
long Report::addReportItem(ReportItem* aReportItem) {
  if (aReportItem == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("Report::addReportItem: no item given\n")));
    return -1;
  }
  try {
    mReportItems.push_back(aReportItem);
  } catch (const std::bad_alloc&) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("Report::addReportItem: no memory for item [%d]\n"),
               static_cast<int>(mReportItems.size())));
    return -1;
  }
  return 0;
}

const ReportItem* Report::getReportItem(long aIndex) const {
  if (aIndex < 0 || aIndex >= getNrOfReportItems()) return nullptr;
  return mReportItems[static_cast<size_t>(aIndex)];
}

void Report::serialize(Serializer& aSer) const {
  aSer.serialize(getNrOfReportItems());
  for (const ReportItem* lItem : mReportItems) {
    lItem->serialize(aSer);
  }
}

// Adds to the items already held. mCount takes the announced count once that is accepted, and
// keeps it even if a later item fails and reading stops with fewer added.
void Report::deserialize(const Serializer& aSer) {
  mCount = 0;
  long lCount = 0;
  if (!aSer.readCount(lCount, ReportItem::mMinBodyBytes, "Report")) {
    return;
  }
  mCount = lCount;
  for (long i = 0; i < lCount; ++i) {
    ReportItem* lItem = new (std::nothrow) ReportItem();
    if (lItem == nullptr || !lItem->deserialize(aSer)) {
      ACE_ERROR((LM_ERROR, ACE_TEXT("Report::deserialize: item [%d] of [%d] could not be read\n"), static_cast<int>(i),
                 static_cast<int>(lCount)));
      // Either the allocation or the read failed; deleting null does nothing, and items added
      // earlier stay.
      delete lItem;
      return;
    }
    if (addReportItem(lItem) != 0) {
      delete lItem;
      return;
    }
  }
}

void Report::printHtml() const {
  for (const ReportItem* lItem : mReportItems) {
    std::printf("<tr><td>%s</td>", misc::htmlEscape(misc::toUtf8(lItem->getName().c_str()).c_str()).c_str());
    std::printf("<td align=\"left\" >%s</td>", misc::htmlEscape(misc::toUtf8(lItem->getUnit().c_str()).c_str()).c_str());
    const FlexVar* lValues[] = {&lItem->getValue(), &lItem->getValue2(), &lItem->getValue3()};
    for (const FlexVar* lValue : lValues) {
      // One format serves all three values, and each is matched against it by its own kind: with
      // "%.2f" a double 1.0 gives 1.00, but a long 3 gives 3.
      if (lItem->getFormatting().length() > 0) {
        printFormattedCell(*lItem, *lValue);
      } else {
        printPlainCell(*lValue);
      }
    }
    std::printf("</tr>\n");
  }
}
