// The text formats translators edit: a slip is reported with its line, never loaded half-read.

#include <gtest/gtest.h>

#include <QTemporaryFile>

#include "ui/base/DialogTemplate.h"
#include "ui/base/ResourceBundle.h"
#include "ui/base/StringTable.h"

namespace {

// The error is only the beginning of the expected message, so wording after it may change without
// touching these tests.
struct Fault {
    const char* input;
    const char* error;
};

// Each faulty input is refused, and the reason starts with the expected text.
template <typename Parse, std::size_t N>
void ExpectFaults(const Fault (&faults)[N], Parse parse) {
    for (const Fault& f : faults) {
        // A fresh text for every input keeps a message from the previous fault from satisfying the
        // check.
        QString error;
        EXPECT_FALSE(parse(f.input, &error)) << f.input;
        EXPECT_TRUE(error.startsWith(QLatin1String(f.error))) << error.toStdString();
    }
}

TEST(StringTableTest, ReadsTextsWithNotesBlankLinesEscapesAndWindowsLineEnds) {
    QString error;
    // The note and blank line are skipped, and the carriage return is not part of "Monitoring".
    // Spaces around the text of id 42 are kept, because only the first tab separates id from text
    // and later tabs are written as escapes.
    const auto table = StringTable::Parse(
        "# a note\n\n1\tMonitoring\r\n42\t two\\tcolumns\\nand \\\\ lines \n7\t\n", &error);
    ASSERT_TRUE(table) << error.toStdString();
    EXPECT_EQ(table->All().size(), 3u);
    EXPECT_EQ(*table->Find(1), QStringLiteral("Monitoring"));
    EXPECT_EQ(*table->Find(42), QStringLiteral(" two\tcolumns\nand \\ lines "));
    // An id with nothing after its tab is present with an empty text, which callers can tell from
    // id 2, which is absent.
    EXPECT_EQ(*table->Find(7), QString());
    EXPECT_FALSE(table->Find(2));
    // Escaping must turn tab, newline and backslash back into what the file held, so a text
    // survives being read and written again.
    EXPECT_EQ(StringTable::Escape(*table->Find(42)),
              QStringLiteral(" two\\tcolumns\\nand \\\\ lines "));
}

TEST(StringTableTest, FaultsNameTheirLine) {
    const Fault faults[] = {
        {"1\tfine\n2 no tab\n", "line 2: no tab"},
        {"x1\ttext\n", "line 1: the id is not a number"},
        {"-5\ttext\n", "line 1: the id is not a number"},
        {"1\ta\n# note\n1\tb\n", "line 3: id 1 appears twice"},
        {"1\tbad \\q escape\n", "line 1: unknown escape"},
        {"1\tends in a backslash\\\n", "line 1: unknown escape"},
    };
    ExpectFaults(faults, StringTable::Parse);
}

TEST(DialogTemplateTest, ReadsSizeTitleAndControls) {
    QString error;
    const auto dialog = DialogTemplate::Parse(
        "# note\ndialog 380 150 7001\nstatic -1 15 15 365 95 7002\n"
        "button 1   190 110 270 135 7000 default group\n",
        &error);
    ASSERT_TRUE(dialog) << error.toStdString();
    EXPECT_EQ(dialog->size, QSize(380, 150));
    EXPECT_EQ(dialog->titleId, 7001);
    ASSERT_EQ(dialog->controls.size(), 2u);
    const DialogControl* ok = dialog->Find(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->kind, QStringLiteral("button"));
    // The file gives edges and QRect takes a size: 270 - 190 = 80 wide and 135 - 110 = 25 high.
    EXPECT_EQ(ok->rect, QRect(190, 110, 80, 25));  // from left, top, right, bottom
    EXPECT_EQ(ok->textId, 7000);
    EXPECT_TRUE(ok->Has(QStringLiteral("default")));
    EXPECT_FALSE(ok->Has(QStringLiteral("disabled")));
}

TEST(DialogTemplateTest, FaultsNameTheirLine) {
    const Fault faults[] = {
        {"static -1 1 1 9 9 0\n", "line 1: expected: dialog"},
        {"", "line 0: no dialog line"},
        {"dialog 0 100 1\n", "line 1: expected: dialog"},
        {"dialog 100 100 1\nlistbox 5 1 1 9 9 0\n", "line 2: unknown class listbox"},
        {"dialog 100 100 1\nbutton 5 1 1 9 9 0 shiny\n", "line 2: unknown flag shiny"},
        {"dialog 100 100 1\nbutton 5 1 1 9x 9 0\n", "line 2: expected: CLASS"},
        {"dialog 100 100 1\nbutton 5 1 1 9 9\n", "line 2: expected: CLASS"},
        {"dialog 100 100 1\nbutton 5 9 1 1 9 0\n", "line 2: right and bottom"},
        {"dialog 100 100 1\nbutton 5 1 1 9 9 0\nedit 5 1 20 9 29 0\n",
         "line 3: control id 5 appears twice"},
    };
    ExpectFaults(faults, DialogTemplate::Parse);
}

TEST(ResourceBundleTest, AMissingFileOrAnotherKindOfFileIsRefusedWithTheReason) {
    QString error;
    EXPECT_EQ(ResourceBundle::Open(QStringLiteral("/nonexistent/vlnres.dll"), &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("/nonexistent/vlnres.dll: no such file"));

    QTemporaryFile text;
    ASSERT_TRUE(text.open());
    text.write("id\ttext\n");
    // The bytes must reach the disk before Open reads the file by name. An unflushed file would be
    // empty and test something else.
    text.flush();
    EXPECT_EQ(ResourceBundle::Open(text.fileName(), &error), nullptr);
    EXPECT_TRUE(error.endsWith(QStringLiteral(": not a resource bundle"))) << error.toStdString();
}

TEST(ResourceBundleTest, TwoBundlesCanBeOpenAtOnce) {
    QString error;
    auto english = ResourceBundle::Open(QStringLiteral(VLN_EN_BUNDLE), &error);
    auto other = ResourceBundle::Open(QStringLiteral(VLN_XX_BUNDLE), &error);
    ASSERT_TRUE(english && other) << error.toStdString();
    EXPECT_NE(*english->Strings().Find(1), *other->Strings().Find(1));
    // Closing one bundle must leave the other usable, so pictures and fonts are fetched from the
    // first only after the second is gone.
    other.reset();
    EXPECT_FALSE(english->Picture(6293).isNull());
    EXPECT_EQ(english->FontFiles().size(), 4);
}

}  // namespace
