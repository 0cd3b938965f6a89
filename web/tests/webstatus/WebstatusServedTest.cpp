// The status page through Debian's lighttpd on loopback, fetched with curl and rendered by headless
// Chromium; webstatus runs as lighttpd's CGI program against the real 6120 server in this process.
#include <gtest/gtest.h>


#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "ChildProcess.h"
#include "ColumnDescriptions.h"
#include "Lighttpd.h"
#include "PageCheck.h"
#include "PageServer.h"
#include "ParameterServerServices.h"
#include "PortRange.h"
#include "SiteInfoTag.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using webstatustest::lint;
using webstatustest::withoutTime;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const char kEnd[] = "</body></html>\n";

struct Response {
  std::string status, headers, body;
};

// Headless Chromium kept off every network but loopback's page.
std::vector<std::string> chromium(const std::string& profile) {
  return {"/usr/bin/chromium", "--headless", "--no-sandbox", "--user-data-dir=" + profile, "--window-size=1280,1024",
          "--force-device-scale-factor=2", "--disable-gpu", "--no-first-run", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--disable-default-apps", "--disable-extensions",
          // Dump once the page is idle, before its own 10 s refresh can start another load.
          "--virtual-time-budget=5000"};
}

class WebstatusServed : public ::testing::Test {
 protected:
  void SetUp() override {
    lighttpd_ = std::make_unique<webstatustest::Lighttpd>(root_.path(""), server_->portOffset());
    ASSERT_TRUE(lighttpd_->started()) << lighttpd_->diagnostics();
  }
  std::string url(const std::string& path = "/cgi-bin/webstatus") const { return lighttpd_->url(path); }
  std::unique_ptr<testsupport::ChildProcess> startCurl(const std::string& path = "/cgi-bin/webstatus") const {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/usr/bin/curl", "-sS", "-i", "--max-time", "30", "--noproxy", "*", url(path)});
  }
  static Response response(testsupport::ChildProcess& curl) {
    EXPECT_TRUE(curl.wait(40s));
    EXPECT_EQ(curl.exitCode(), 0) << curl.err();
    const std::string all = curl.out();
    Response r;
    const std::size_t split = all.find("\r\n\r\n");
    if (split == std::string::npos) return r;
    r.headers = all.substr(0, split + 2);
    r.status = all.substr(0, all.find("\r\n"));
    r.body = all.substr(split + 4);
    return r;
  }
  Response get(const std::string& path = "/cgi-bin/webstatus") const { return response(*startCurl(path)); }
  static std::string artefacts() {
    const std::string program = testsupport::builtProgram("webstatus");  // <build>/bin/webstatus
    const std::string build = program.substr(0, program.rfind("/bin/"));
    const std::string dir = build + "/test-artefacts/webstatus";
    testsupport::ChildProcess mkdir({"/bin/mkdir", "-p", dir});
    mkdir.wait(10s);
    return dir;
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  std::unique_ptr<webstatustest::PageServer> server_ = std::make_unique<webstatustest::PageServer>();
  std::unique_ptr<webstatustest::Lighttpd> lighttpd_;
};

TEST_F(WebstatusServed, PageAndLogoAreServed) {
  const Response page = get();
  EXPECT_EQ(page.status, "HTTP/1.1 200 OK");
  EXPECT_NE(page.headers.find("\r\nContent-Type: text/html; charset=utf-8\r\n"), std::string::npos) << page.headers;
  EXPECT_EQ(withoutTime(page.body), readFile(testsupport::sourcePath("web/tests/fixtures/webstatus_golden.html")));
  EXPECT_EQ(lint(page.body, root_.path("")), "");

  const Response logo = get("/images/kestrune.png");
  EXPECT_EQ(logo.status, "HTTP/1.1 200 OK");
  EXPECT_NE(logo.headers.find("\r\nContent-Type: image/png\r\n"), std::string::npos) << logo.headers;
  EXPECT_EQ(logo.body, readFile(testsupport::sourcePath("web/lighttpd/htdocs/images/kestrune.png")));
}

// A query string reaches webstatus as arguments; they must not run a command or pick a host.
TEST_F(WebstatusServed, QueryChoosesNothing) {
  const Response page = get("/cgi-bin/webstatus?-c+2");
  EXPECT_EQ(page.status, "HTTP/1.1 200 OK");
  EXPECT_TRUE(server_->commands().empty());
  EXPECT_EQ(withoutTime(page.body), readFile(testsupport::sourcePath("web/tests/fixtures/webstatus_golden.html")));
}

// Twenty pages at once, each a CGI with its own connection. The server's listener queues 5
// connections: when the twenty connect at the same moment (a loaded machine lets them pile up), the
// kernel takes the rest in rounds a second apart, and a page whose login is not answered within the
// client's 3-s read wait says so. Every page is then complete, at least two rounds are served, and a
// page that lost out is served when asked again.
TEST_F(WebstatusServed, TwentyAtOnceAndAFullPool) {
  const std::string golden = readFile(testsupport::sourcePath("web/tests/fixtures/webstatus_golden.html"));
  const std::string refusedTail = "<body>\nEstablishConnection An error occured while connecting to the GC.\n" + std::string(kEnd);
  const std::string unreachedTail = "<body>\nstartupGC An error occured while connecting to the GC.\n" + std::string(kEnd);
  const auto endsWith = [](const std::string& body, const std::string& tail) {
    return body.size() >= tail.size() && body.compare(body.size() - tail.size(), tail.size(), tail) == 0;
  };
  std::vector<std::unique_ptr<testsupport::ChildProcess>> curls;
  for (int i = 0; i < 20; ++i) curls.push_back(startCurl());
  int served = 0, lost = 0;
  for (auto& c : curls) {
    const Response r = response(*c);
    EXPECT_EQ(r.status, "HTTP/1.1 200 OK");
    if (withoutTime(r.body) == golden) {
      ++served;
    } else {
      ++lost;
      EXPECT_TRUE(endsWith(r.body, refusedTail) || endsWith(r.body, unreachedTail)) << r.body;
      EXPECT_EQ(lint(r.body, root_.path("")), "");
    }
  }
  EXPECT_GE(served, 12);
  for (int i = 0; i < lost; ++i) EXPECT_EQ(withoutTime(get().body), golden) << "asked again";

  // Every connection of the parameter server taken: the page says so in a complete document.
  std::vector<unsigned long> taken;
  for (;;) {
    unsigned long handle = 0;
    char name[] = "test";
    char credential[] = "";
    if (EstablishConnection(1, name, credential, &handle) != 0) break;
    taken.push_back(handle);
  }
  ASSERT_EQ(taken.size(), 100u);
  const Response full = get();
  for (unsigned long h : taken) BreakConnection(h);
  EXPECT_EQ(full.status, "HTTP/1.1 200 OK");
  EXPECT_TRUE(endsWith(full.body, refusedTail)) << full.body;
  EXPECT_EQ(lint(full.body, root_.path("")), "");
}

// One browser run: the screenshot is kept for a look, the DOM holds the page's texts, and what an
// analyser text tried to inject stays text.
TEST_F(WebstatusServed, ChromiumRendersThePage) {
  const std::string bad = "<script>alert(1)</script><img src=x onerror=alert(2)>&\"'";
  server_->setObject(2, [bad] { return new SiteInfoTag(bad.c_str()); });
  server_->setObject(6, [bad] { return new ColumnDescriptions(bad.c_str(), "Molsieve 5A", "CP-Sil 5", "Porapak Q"); });
  const std::string png = artefacts() + "/status.png";
  std::remove(png.c_str());
  std::vector<std::string> args = chromium(root_.path("/profile"));
  args.push_back("--screenshot=" + png);
  args.push_back("--dump-dom");
  args.push_back(url());
  testsupport::ChildProcess c(args);
  ASSERT_TRUE(c.wait(150s)) << c.err();
  EXPECT_EQ(c.exitCode(), 0) << c.err();

  const webstatustest::PngFacts facts = webstatustest::pngFacts(png);
  ASSERT_TRUE(facts.ok) << png;
  EXPECT_EQ(facts.width, 2560u);
  EXPECT_EQ(facts.height, 2048u);
  EXPECT_GT(facts.colours, 1u);

  const std::string dom = c.out();
  for (const char* text : {"<title>Osprey Kestrune Status</title>", "KGC-07", "Channel 3 disabled",
                           "Channel 2 not installed", "Molsieve 5A", "Run Cycle Delay 30s", "Running 125s", "07:05:09",
                           "Methane", "85.1234", "</html>"})
    EXPECT_NE(dom.find(text), std::string::npos) << text << "\n" << dom;
  const std::string shown = "&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=x onerror=alert(2)&gt;&amp;\"'";
  EXPECT_NE(dom.find("<div align=\"left\">" + shown + "</div>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("class=\"columnDescription\">" + shown + "</td>"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos);
  EXPECT_EQ(dom.find("<img src=x"), std::string::npos);
}

}  // namespace
