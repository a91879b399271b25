/*
 * Checks that DescribeCurrentException, called inside a catch-all, gives the thrown type's
 * readable name and its message, for library, standard and non-exception throws.
 */
#include "base/Exceptions.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

TEST(ExceptionKind, IsTheReadableClassName) {
    auto kindOf = [](auto thrower) {
        QString kind, message;
        try {
            thrower();
        } catch (...) {
            DescribeCurrentException(kind, message);
        }
        return kind + " : " + message;
    };
    EXPECT_EQ(kindOf([] { throw EConvertError("'abc' is not a valid integer value"); }),
              "EConvertError : 'abc' is not a valid integer value");
    EXPECT_EQ(kindOf([] { (void)std::vector<int>().at(3); }).section(" : ", 0, 0), "std::out_of_range");
    EXPECT_EQ(kindOf([] { throw std::runtime_error("ä"); }), QString::fromUtf8("std::runtime_error : ä"));
    // A thrown int has no message of its own, so the message reads Unknown error.
    EXPECT_EQ(kindOf([] { throw 42; }), "int : Unknown error");
}
