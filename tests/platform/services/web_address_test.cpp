/*
 * Checks with a table of addresses which ones IsWebAddress accepts.
 */
#include "platform/services/web_address.h"

#include <gtest/gtest.h>

namespace stunt::platform {
namespace {

TEST(WebAddress, OnlyHttpAndHttpsWithAHostAndNoBlanks) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {{"https://example.org/a?b=c#d", true},
                 {"http://example.org", true},
                 {"", false},
                 {"https://", false},
                 {"https:///path", false},
                 {"ftp://example.org", false},
                 {"mailto:someone@example.org", false},
                 {"https://example.org/a b", false},
                 {"https://example.org/\nx", false},
                 {"https://example.org/\x7f", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsWebAddress(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace stunt::platform
