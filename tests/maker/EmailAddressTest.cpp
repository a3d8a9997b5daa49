#include <gtest/gtest.h>

#include <string>

#include "maker/EmailAddress.h"

namespace {

TEST(EmailAddressTest, AcceptsAndRefusesAsTheFeedbackFormNeeds) {
    struct Case {
        std::string address;
        bool valid;
    };
    const Case cases[] = {
        // The shortest address: one-letter local part, a domain of letter, dot, two letters.
        {"a@b.cd", true},
        {"A@B.CD", true},
        {"first.last+tag@mail.example.com", true},
        {"!#$%&*+-/=?^_`{|}~@example.com", true},
        {"a..b@example.com", true},  // only the ends of the local part are checked for dots
        {"user@123.45", true},
        {"user@sub-domain.example.museum", true},  // six-letter last label
        {"\" \"@example.com", true},               // a blank between double quotes
        {"\"a b@c\"@example.com", true},           // the last "@" splits
        {"\"a\"b\"@example.com", false},           // three double quotes
        {"\"@example.com", false},                 // one quote: not a quoted part, bad char
        {"userexample.com", false},                // no "@": empty local part
        {"@example.com", false},
        {"user@examplecom", false},    // domain without a dot
        {".user@example.com", false},  // local part begins with a dot
        {"user.@example.com", false},
        {"user@example..com", false},  // two dots in a row
        {"user@.example.com", false},
        {"user@example.com.", false},
        {"user@example.abcdefg", false},  // last label of seven characters
        {"us er@example.com", false},     // a blank in the local part
        {"o'hara@example.com", false},
        {"user@b.c", false},  // domain of three characters
        {"user@exa_mple.com", false},
        {"user@ex@ample.com", false},  // local part "user@ex" holds "@"
        {"\xC3\xA9@example.com", false},
        {std::string(254, 'a') + "@example.com", true},
        {std::string(255, 'a') + "@example.com", false},
        {"a@" + std::string(250, 'b') + ".com", true},  // 254-character domain
        {"a@" + std::string(251, 'b') + ".com", false},
        {std::string("a\0b@example.com", 15), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(IsValidEmail(c.address), c.valid);
    }
}

}  // namespace
