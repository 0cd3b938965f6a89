// libcurl is loaded on first use: not at start, then once with every entry point; a library that
// is missing or is not libcurl leaves nothing half loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "CurlRuntime.h"

namespace {

bool curlMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("libcurl") != std::string::npos) return true;
  }
  return false;
}

// Taken before main, so before any test could have used the library.
const bool gCurlMappedAtStart = curlMapped();

TEST(CurlRuntime, NotLoadedAtStartThenLoadedOnFirstUse) {
  EXPECT_FALSE(gCurlMappedAtStart) << "libcurl was loaded with the program";
  CURL* handle = curlrt::easy_init();
  ASSERT_NE(nullptr, handle) << curlrt::loadError();
  EXPECT_TRUE(curlMapped());
  EXPECT_EQ(CURLE_OK, curlrt::easy_setopt(handle, CURLOPT_URL, "file:///dev/null"));
  EXPECT_EQ(CURLE_OK, curlrt::easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
  EXPECT_NE(CURLE_OK, curlrt::easy_setopt(handle, static_cast<CURLoption>(99999), 1L)) << "unknown option accepted";
  EXPECT_STREQ("No error", curlrt::easy_strerror(CURLE_OK));
  curlrt::easy_cleanup(handle);
  EXPECT_EQ("", curlrt::loadError());
}

TEST(CurlRuntime, OnlyAWholeLibcurlCountsAsLoaded) {
  struct Case {
    const char* soname;
    bool loaded;
    const char* errorNames;
  };
  const Case cases[] = {
      {"libcurl.so.4", true, ""},
      {"libno-such-transfer-library.so.9", false, "libno-such-transfer-library.so.9"},
      {"libz.so.1", false, "curl_global_init is missing"},  // a library, but not libcurl
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soname);
    const curlrt::Api api = curlrt::load(c.soname);
    EXPECT_EQ(c.loaded, api.loaded());
    EXPECT_NE(std::string::npos, api.error.find(c.errorNames)) << api.error;
    const bool every = api.global_init && api.easy_init && api.easy_cleanup && api.easy_setopt && api.easy_perform &&
                       api.easy_strerror;
    const bool none = !api.global_init && !api.easy_init && !api.easy_cleanup && !api.easy_setopt &&
                      !api.easy_perform && !api.easy_strerror;
    EXPECT_TRUE(c.loaded ? every : none);
  }
}

}  // namespace
