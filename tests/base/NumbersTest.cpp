#include "base/Numbers.h"

#include "QtPrinters.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// The machine's language for the lifetime of the object.
struct MachineLocale {
    QLocale previous;
    explicit MachineLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~MachineLocale() { QLocale::setDefault(previous); }
};

const QLocale machines[] = {QLocale(QLocale::Finnish, QLocale::Finland), QLocale(QLocale::English, QLocale::UnitedStates),
                            QLocale(QLocale::German, QLocale::Germany), QLocale::c()};
} // namespace

TEST(Numbers, ADecimalReadsTheSameOnEveryMachine) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1,250", 1.25},       // a comma is the decimal separator, never a thousands separator
        {"8,125", 8.125},      // a scale written on a Finnish machine
        {"8.125", 8.125},      // and on an English one
        {" 12,5 ", 12.5},      // blanks around it
        {"-0,5", -0.5},
        {"3", 3.0},
        {"0", 0.0},
        {"1,234.5", std::nullopt}, // grouped thousands are no number here
        {"1.234,5", std::nullopt},
        {"1 250", std::nullopt},
        {"1,2,3", std::nullopt},
        {"12,5 m", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const QLocale& machine : machines) {
        const MachineLocale on(machine);
        for (const Case& c : cases) EXPECT_EQ(ReadDecimal(QString::fromUtf8(c.text)), c.value) << c.text << " " << machine.name().toStdString();
    }
}

TEST(Numbers, TextsCarryTheMachinesSeparatorAndNoGrouping) {
    struct Case {
        QLocale machine;
        double value;
        int decimals; // -1: as few digits as read back the value
        const char* text;
    } cases[] = {
        {QLocale(QLocale::Finnish, QLocale::Finland), 1234.5678, 2, "1234,57"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234.5678, 2, "1234.57"},
        {QLocale(QLocale::German, QLocale::Germany), 1234567.0, 1, "1234567,0"},
        {QLocale(QLocale::Finnish, QLocale::Finland), 8.123456789, -1, "8,123456789"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 12345.25, -1, "12345.25"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0.1, -1, "0.1"},
    };
    for (const Case& c : cases) {
        const MachineLocale on(c.machine);
        const QString text = c.decimals < 0 ? DecimalText(c.value) : DecimalText(c.value, c.decimals);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        // What is written is read back the same, on any machine.
        if (c.decimals < 0)
            for (const QLocale& other : machines) {
                const MachineLocale there(other);
                EXPECT_EQ(ReadDecimal(text), c.value) << c.text;
            }
    }
}
