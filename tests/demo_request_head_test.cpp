/*
 * Feeds raw request bytes to checkRequestHead and compares its verdict, the length of a complete
 * request and the target it read. The table holds one case per row, and the parameterized test
 * runs once for each. The input may be cut off anywhere, so the cases tell apart a request that
 * needs more bytes, one that is whole and one already past a limit. Two further tests cover the
 * target that is reported even for unfinished or refused requests, and the HTTP status that
 * belongs to each refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "demo/DemoRequestHead.h"

namespace {

using demo::HeadVerdict;

// The length counts the bytes of the first request with its body. It stays 0 and is not compared
// for the other verdicts.
struct HeadCase {
  const char* name;
  std::string bytes;
  HeadVerdict verdict;
  size_t length = 0;  // for Complete
};

const std::string simple = "GET /?aion=npc_info&id=1 HTTP/1.1\r\nHost: x\r\n\r\n";

// The request line's limit of 8192 bytes includes its CR LF: 5 + 8176 + 9 + 2 is 8192, and the
// blank line makes the length 8194. One more letter is too long. A body counts towards the length:
// BodyWhole has 38 bytes of head and 5 of body, 43 in all. In HeadersPastTheirLimit no single
// header passes 8192 bytes, so it is their sum that is refused. The table copies simple, which
// therefore has to be defined above it.
const HeadCase headCases[] = {
    {"Simple", simple, HeadVerdict::Complete, simple.size()},
    {"NoHeaders", "GET / HTTP/1.0\r\n\r\n", HeadVerdict::Complete, 18},
    {"NextRequestAlongside", simple + "GET /", HeadVerdict::Complete, simple.size()},
    {"Nothing", "", HeadVerdict::Incomplete},
    {"HalfALine", "GET /ab", HeadVerdict::Incomplete},
    {"HalfTheHeaders", "GET / HTTP/1.1\r\nHost: x\r\n", HeadVerdict::Incomplete},
    {"LineAtItsLimit", "GET /" + std::string(8192 - 16, 'a') + " HTTP/1.1\r\n\r\n", HeadVerdict::Complete, 8194},
    {"LineOneLonger", "GET /" + std::string(8192 - 15, 'a') + " HTTP/1.1\r\n\r\n", HeadVerdict::LineTooLong},
    {"LineWithoutEndPastItsLimit", "GET /" + std::string(8200, 'a'), HeadVerdict::LineTooLong},
    {"HeaderPastItsLimit", "GET / HTTP/1.1\r\nX: " + std::string(8200, 'h'), HeadVerdict::HeadTooLarge},
    {"HeadersPastTheirLimit",
     "GET / HTTP/1.1\r\n" + std::string(2000, 'h') + "\r\n" + std::string(8000, 'h') + "\r\n" + std::string(8000, 'h') +
         "\r\n",
     HeadVerdict::HeadTooLarge},
    {"BodyWaitedFor", "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc", HeadVerdict::Incomplete},
    {"BodyWhole", "POST / HTTP/1.1\r\ncontent-length: 5\r\n\r\nabcde", HeadVerdict::Complete, 43},
    {"BodyPastItsLimit", "POST / HTTP/1.1\r\nContent-Length: 8193\r\n\r\n", HeadVerdict::BodyTooLarge},
    {"BodyOfNoCountableSize", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
     HeadVerdict::BodyTooLarge},
    {"LengthThatIsNoNumberIsTheLibrarys", "POST / HTTP/1.1\r\nContent-Length: x\r\n\r\n", HeadVerdict::Complete, 38},
    {"Chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HeadVerdict::LengthRequired},
};

class RequestHead : public testing::TestWithParam<HeadCase> {};

TEST_P(RequestHead, IsJudgedByItsLimits) {
  demo::HeadCheck check = demo::checkRequestHead(GetParam().bytes);
  EXPECT_EQ(check.verdict, GetParam().verdict);
  if (GetParam().verdict == HeadVerdict::Complete) {
    EXPECT_EQ(check.length, GetParam().length);
  }
}

// GoogleTest builds the test names from these, so each name in the table has to be unique and made
// of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Heads, RequestHead, testing::ValuesIn(headCases),
                         [](const testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });

TEST(RequestHeadTarget, IsTheTargetAsFarAsItCameAtMost256Bytes) {
  EXPECT_EQ(demo::checkRequestHead("GET /a?b HTTP/1.1\r\n").target, "/a?b");
  EXPECT_EQ(demo::checkRequestHead("GET /abc").target, "/abc");
  // The line is refused as too long, yet its target is still given, cut to the slash and 255
  // letters.
  EXPECT_EQ(demo::checkRequestHead("GET /" + std::string(9000, 'x')).target, "/" + std::string(255, 'x'));
  // Without a blank after the method there is no target to read, and the result is empty.
  EXPECT_EQ(demo::checkRequestHead("GARBAGE").target, "");
}

TEST(RequestHeadStatus, IsTheOneOfEachLimit) {
  EXPECT_EQ(demo::statusOf(HeadVerdict::LineTooLong), 414);
  EXPECT_EQ(demo::statusOf(HeadVerdict::HeadTooLarge), 431);
  EXPECT_EQ(demo::statusOf(HeadVerdict::BodyTooLarge), 413);
  EXPECT_EQ(demo::statusOf(HeadVerdict::LengthRequired), 411);
}

}  // namespace
