// webstatus from the command line against the 6120 service on loopback with the page's value fixture.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>

#include "ChildProcess.h"
#include "PageServer.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

class WebstatusPage : public ::testing::Test {
 protected:
  struct Page {
    int exitCode = -1;
    std::string out, err;
  };
  Page run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), testsupport::builtProgram("webstatus"));
    testsupport::ChildProcess p(args, env);
    Page page;
    EXPECT_TRUE(p.wait(20s));
    page.exitCode = p.exitCode();
    page.out = p.out();
    page.err = p.err();
    return page;
  }
  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  std::unique_ptr<webstatustest::PageServer> server_ = std::make_unique<webstatustest::PageServer>();
};

TEST_F(WebstatusPage, Explore) {
  const Page p = run({});
  std::cout << p.out << "\n---\n" << p.err << "\n" << p.exitCode << "\n";
  std::cout << server_->reads().size() << "\n";
}

}  // namespace
