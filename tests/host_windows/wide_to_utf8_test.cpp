// WideToUtf8 on this machine's portable conversion and, in the Windows build,
// on WideCharToMultiByte: the same cases must give the same bytes.
#include "utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char *name;
    std::vector<VeyraChar16> utf16;  // without the terminator
    std::string utf8;
};

std::vector<Case> Cases()
{
    return {
        {"empty", {}, ""},
        {"ascii", {'a', ' ', 'B', '1'}, "a B1"},
        {"two_byte", {0x00E9}, "\xC3\xA9"},
        // ශ්‍රී: consonant, al-lakuna, zero-width joiner, consonant, vowel sign.
        {"sinhala",
         {0x0DC1, 0x0DCA, 0x200D, 0x0DBB, 0x0DD3},
         "\xE0\xB7\x81\xE0\xB7\x8A\xE2\x80\x8D\xE0\xB6\xBB\xE0\xB7\x93"},
        {"surrogate_pair", {'x', 0xD83D, 0xDE00}, "x\xF0\x9F\x98\x80"},
        {"lone_high_surrogate", {'a', 0xD800, 'b'}, ""},
        {"high_surrogate_at_end", {'a', 0xDBFF}, ""},
        {"lone_low_surrogate", {0xDC00, 'a'}, ""},
        {"reversed_pair", {0xDE00, 0xD83D}, ""},
    };
}

TEST(WideToUtf8, NullPointerGivesEmptyText) { EXPECT_EQ(WideToUtf8(nullptr), ""); }

TEST(WideToUtf8, ConvertsValidTextAndRejectsUnpairedSurrogates)
{
    for (const Case &c : Cases()) {
        std::vector<VeyraChar16> text = c.utf16;
        text.push_back(0);
        EXPECT_EQ(WideToUtf8(text.data()), c.utf8) << c.name;
    }
}

}  // namespace
