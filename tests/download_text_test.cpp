// The texts of a download: Base64 for proxy credentials, and how the Internet
// layer takes apart addresses, extra header texts and proxy lists.

#include <gtest/gtest.h>

#include "download/hiCharset.h"
#include "internet/InternetText.h"

namespace {

using platform::encodeAddress;
using platform::proxyForScheme;
using platform::splitHeaderLines;

TEST(Base64, EncodesEveryPaddingCase) {
  struct Case {
    std::string bytes;
    std::string encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"user:pass", "dXNlcjpwYXNz"},
      {std::string("\0\0\0", 3), "AAAA"},
      {"\xff\xfe\xfd", "//79"},
      // Windows-1251 bytes go in as they are: "\xef\xe0\xf0\xee\xeb\xfc" is "пароль".
      {"\xef\xe0\xf0\xee\xeb\xfc", "7+Dw7uv8"},
  };
  for (const Case& c : cases) EXPECT_EQ(base64Encode(c.bytes), c.encoded) << c.bytes;
}

TEST(Base64, BreaksNoLineOnLongInput) {
  std::string encoded = base64Encode(std::string(300, 'x'));
  EXPECT_EQ(encoded.size(), 400u);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
}

TEST(EncodeAddress, PercentEncodesBlanksAndRefusesControlCharacters) {
  EXPECT_EQ(encodeAddress("http://h/a b?c d"), "http://h/a%20b?c%20d");
  EXPECT_EQ(encodeAddress("http://h/\xe0\xe1"), "http://h/\xe0\xe1");
  EXPECT_EQ(encodeAddress("http://h/a\tb"), std::nullopt);
  EXPECT_EQ(encodeAddress("http://h/a\r\nX: y"), std::nullopt);
  EXPECT_EQ(encodeAddress(std::string("http://h/a\0b", 12)), std::nullopt);
  EXPECT_EQ(encodeAddress("http://h/\x7f"), std::nullopt);
}

TEST(SplitHeaderLines, SplitsAtCrLfAndRefusesSmuggledLines) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(splitHeaderLines(""), Lines{});
  EXPECT_EQ(splitHeaderLines("Range: bytes=1-2"), Lines{"Range: bytes=1-2"});
  EXPECT_EQ(splitHeaderLines("Proxy-Authorization: Basic eDp5\r\n"), Lines{"Proxy-Authorization: Basic eDp5"});
  EXPECT_EQ(splitHeaderLines("A: 1\r\n\r\nB:\t2\r\n"), (Lines{"A: 1", "B:\t2"}));
  EXPECT_EQ(splitHeaderLines("A: 1\nB: 2"), std::nullopt);
  EXPECT_EQ(splitHeaderLines("A: 1\rB: 2"), std::nullopt);
  EXPECT_EQ(splitHeaderLines(std::string("A: 1\0B", 6)), std::nullopt);
}

TEST(IsProxyHeader, KnowsTheProxyCredentialsLine) {
  EXPECT_TRUE(platform::isProxyHeader("Proxy-Authorization: Basic eDp5"));
  EXPECT_TRUE(platform::isProxyHeader("proxy-authorization:Basic eDp5"));
  EXPECT_FALSE(platform::isProxyHeader("Authorization: Basic eDp5"));
  EXPECT_FALSE(platform::isProxyHeader("Range: bytes=1-2"));
}

TEST(ProxyForScheme, PicksTheSchemeEntryOrTheFirstGeneralOne) {
  struct Case {
    std::string list;
    std::string scheme;
    std::string proxy;
  };
  const Case cases[] = {
      {"", "http", ""},
      {"proxy:8080", "http", "proxy:8080"},
      {"proxy:8080", "https", "proxy:8080"},
      {"first:1 second:2", "http", "first:1"},
      {"first:1;second:2", "http", "first:1"},
      {"general:1 http=web:2", "http", "web:2"},
      {"general:1 http=web:2", "https", "general:1"},
      {"HTTP=web:2", "http", "web:2"},
      {"https=secure:3", "http", ""},
      {" ;; https=secure:3 ", "https", "secure:3"},
  };
  for (const Case& c : cases) EXPECT_EQ(proxyForScheme(c.list, c.scheme), c.proxy) << c.list << " / " << c.scheme;
}

}  // namespace
