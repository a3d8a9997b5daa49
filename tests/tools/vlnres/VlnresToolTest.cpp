// vlnres run as a translator or packager would: on the built bundles and on bad input.

#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <memory>

#include "tests/support/Process.h"
#include "ui/base/ResourceBundle.h"
#include "ui/base/StringTable.h"

namespace {

// Runs the built vlnres executable as a separate process and checks the exit code, standard output
// and standard error of its strings, pictures and diff commands. Vlnres starts the tool and
// returns an Outcome, while Open reads the same bundle through ResourceBundle, so the printed text
// is held against what the library itself reports. The bundle paths are compile-time macros. The
// tests expect exit code 0 for success, 1 when diff finds something lacking and 2 when the call is
// refused.
const QString kEnglish = QStringLiteral(VLN_EN_BUNDLE);
const QString kOther = QStringLiteral(VLN_XX_BUNDLE);  // the English texts plus 9000 to 9002

struct Outcome {
    // Starts at a value that no test expects, so an Outcome nobody filled cannot pass for success.
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome Vlnres(const QStringList& args) {
    std::vector<std::string> argv{VLNRES_EXE};
    for (const QString& arg : args) argv.push_back(arg.toStdString());
    const testenv::ProcessResult run = testenv::RunProcess(argv);
    return {run.exitCode, QString::fromStdString(run.out), QString::fromStdString(run.err)};
}

std::unique_ptr<ResourceBundle> Open(const QString& path) {
    QString error;
    auto bundle = ResourceBundle::Open(path, &error);
    // EXPECT and not ASSERT, because ASSERT leaves with a bare return and cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(bundle) << error.toStdString();
    return bundle;
}

TEST(VlnresTool, StringsPrintsEveryTextOnOneLineThatReadsBackTheSame) {
    const Outcome run = Vlnres({QStringLiteral("strings"), kEnglish});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("1\tMonitoring your power protection system\n")));
    // The doubled backslashes stand for one printed backslash each: a line break inside a text
    // comes out as backslash and n, which keeps the text on one line.
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("\n7002\tHibernation is turned off on this "
                                        "computer, so it cannot hibernate during a power "
                                        "failure.\\n\\nSelect OK to turn hibernation on.\n")));
    // The output is itself a string table: it reads back to exactly the bundle's texts.
    QString error;
    const auto printed = StringTable::Parse(run.out.toUtf8(), &error);
    ASSERT_TRUE(printed) << error.toStdString();
    EXPECT_EQ(printed->All(), Open(kEnglish)->Strings().All());
}

TEST(VlnresTool, StringsEscapesTabsBackslashesAndLineBreaks) {
    const Outcome run = Vlnres({QStringLiteral("strings"), kOther});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(
        run.out.endsWith(QStringLiteral("\n9002\ttab\\there, back\\\\slash, break\\nhere\n")));
}

TEST(VlnresTool, PicturesPrintsOneIdPerLineInOrder) {
    const Outcome run = Vlnres({QStringLiteral("pictures"), kEnglish});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList expected;
    for (int id : Open(kEnglish)->PictureIds()) expected << QString::number(id);
    EXPECT_EQ(run.out, expected.join(u'\n') + u'\n');
    // One ID that must be there, so the comparison above cannot hold for a bundle without
    // pictures.
    EXPECT_TRUE(expected.contains(QStringLiteral("6293")));
}

TEST(VlnresTool, DiffListsWhatTheSecondBundleLacksAndSaysSoInItsExitCode) {
    // The texts that only the second bundle has are not reported: kOther holds three more, yet the
    // exit code is 0.
    const Outcome none = Vlnres({QStringLiteral("diff"), kEnglish, kOther});
    EXPECT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_EQ(none.out, QString());

    const Outcome some = Vlnres({QStringLiteral("diff"), kOther, kEnglish});
    EXPECT_EQ(some.exitCode, 1) << some.err.toStdString();
    EXPECT_EQ(some.out, QStringLiteral("string\t9000\nstring\t9001\nstring\t9002\n"));
}

TEST(VlnresTool, BadUseAndBadBundlesAreRefusedWithAReason) {
    QTemporaryFile text;
    ASSERT_TRUE(text.open());
    text.write("1\tnot a bundle\n");
    // The tool is another process and reads the file from disk, so Qt's write buffer must be
    // emptied first.
    text.flush();
    const QString missing = QStringLiteral("/nonexistent/vlnres.dll");
    struct Case {
        QStringList args;
        QString error;
    };
    // The text file exists, so it fails on its content and not on its path. The last four cases
    // have too few arguments or an unknown command and get the usage line.
    const Case cases[] = {
        {{QStringLiteral("strings"), missing}, missing + QStringLiteral(": no such file")},
        {{QStringLiteral("pictures"), text.fileName()}, QStringLiteral(": not a resource bundle")},
        {{QStringLiteral("diff"), kEnglish, missing}, missing + QStringLiteral(": no such file")},
        {{QStringLiteral("diff"), kEnglish}, QStringLiteral("usage: vlnres")},
        {{QStringLiteral("strings")}, QStringLiteral("usage: vlnres")},
        {{QStringLiteral("translate"), kEnglish}, QStringLiteral("usage: vlnres")},
        {{}, QStringLiteral("usage: vlnres")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Outcome run = Vlnres(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
    }
}

}  // namespace
