// The English bundle as built: every id the code uses is there, formats carry the conversions
// their callers pass, pictures draw, and dialog templates hold the controls the dialogs drive.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <map>
#include <memory>
#include <set>

#include "ui/base/ResourceBundle.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/StringTable.h"

namespace {

// The sources are read when the tests run, so the tree must still be at the path given at build
// time.
const QString kSourceDir = QStringLiteral(VLN_SOURCE_DIR);

// An unreadable file gives empty bytes and no error. A caller that searches the text must
// therefore also check that it found something.
QByteArray ReadSource(const QString& relative) {
    QFile file(kSourceDir + u'/' + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The printf conversions of a text, in order, as one string ("%d %s").
QString Conversions(const QString& text) {
    // The pattern also takes "%%" and a space flag, so "50% done" yields "% d", just as printf
    // would read it. Width and precision are kept in the result: "%d of %5.1f" becomes "%d %5.1f".
    static const QRegularExpression conversion(
        QStringLiteral("%[-+ #0]*[0-9]*(?:\\.[0-9]+)?(?:hh|h|ll|l|I64)?[a-zA-Z%]"));
    QStringList found;
    for (auto it = conversion.globalMatch(text); it.hasNext();) found << it.next().captured();
    return found.join(u' ');
}

class EnglishBundleTest : public ::testing::Test {
protected:
    // Opening the bundle is done once for the whole suite and the tests share both objects, so a
    // test must only read them. They are plain pointers owned by the suite and freed in
    // TearDownTestSuite, which also copes with a pointer left null by a failed setup.
    static void SetUpTestSuite() {
        QString error;
        s_bundle = ResourceBundle::Open(QStringLiteral(VLN_EN_BUNDLE), &error).release();
        ASSERT_NE(s_bundle, nullptr) << error.toStdString();
        s_program = new StringTable(*StringTable::Parse(
            ReadSource(QStringLiteral("resources/program/strings.tsv")), &error));
    }
    static void TearDownTestSuite() {
        delete s_bundle;
        delete s_program;
    }

    static bool HasText(int id) { return s_bundle->Strings().Find(id).has_value(); }
    // A control id means something only inside a dialog, and the constants do not say which one,
    // so being found in one dialog is enough.
    static bool InSomeDialog(int controlId) {
        for (int dialog : s_bundle->DialogIds()) {
            if (s_bundle->Dialog(dialog)->Find(controlId)) return true;
        }
        return false;
    }

    static inline ResourceBundle* s_bundle = nullptr;
    static inline StringTable* s_program = nullptr;
};

TEST_F(EnglishBundleTest, EveryConstantOfResourceIdsIsThere) {
    // The groups give the full name, the kind letter, the PROG_ mark and the value: IDS_PROG_TITLE
    // yields the letter S and a filled third group. Only constants written in exactly this form
    // with a plain number are seen; one given as an expression would go unchecked.
    static const QRegularExpression constant(
        QStringLiteral("constexpr int (ID([SBIDC])_(PROG_)?\\w+) = (-?\\d+);"));
    QStringList missing;
    int checked = 0;
    const QString header = QString::fromUtf8(ReadSource(QStringLiteral("ui/base/ResourceIds.h")));
    for (auto it = constant.globalMatch(header); it.hasNext(); ++checked) {
        const auto m = it.next();
        const int id = m.captured(4).toInt();
        const QChar kind = m.captured(2)[0];
        bool present = false;
        // This must come before the check of the letter. Program texts have the letter S as well,
        // and would otherwise be looked for in the bundle when they live in the program's own
        // table.
        if (!m.captured(3).isEmpty()) {
            present = s_program->Find(id).has_value();
        } else if (kind == u'S') {
            present = HasText(id);
        } else if (kind == u'B' || kind == u'I') {
            present = s_bundle->HasPicture(id);
        } else if (kind == u'D') {
            present = s_bundle->Dialog(id) != nullptr;
        } else {
            // What remains is the letter C, a control.
            present = InSomeDialog(id);
        }
        if (!present) missing << m.captured(1);
    }
    // An unread header or a pattern that no longer fits would leave nothing missing and pass, so
    // the number of constants seen is checked as well.
    EXPECT_GT(checked, 250) << "ResourceIds.h was not read";
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

// Ids written as numbers in calls, as well as the named constants above.
TEST_F(EnglishBundleTest, EveryIdWrittenAsANumberInTheCodeIsThere) {
    // Only a plain number as the first argument, followed by a comma or closing bracket, counts. A
    // named constant is left to the test above, and a declaration such as LoadText(int id) has no
    // digits to match. The search works on raw text, so a call written inside a comment is checked
    // too.
    static const QRegularExpression call(QStringLiteral(
        "\\b(LoadText|LoadProgramText|LoadPicture|PictureSize|LoadIcon|SetIcon|LoadDialogTemplate)"
        "\\s*\\(\\s*(\\d+)\\s*[,)]"));
    QStringList missing;
    // A new top-level source folder must be added here, or the numbers in it go unchecked.
    for (const char* area : {"ui", "core", "records", "maker"}) {
        QDirIterator files(kSourceDir + u'/' + QLatin1String(area),
                           {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString code = QString::fromUtf8(file.readAll());
            for (auto it = call.globalMatch(code); it.hasNext();) {
                const auto m = it.next();
                const QString function = m.captured(1);
                const int id = m.captured(2).toInt();
                // Picture and icon calls share the last branch, because both draw on the bundle's
                // pictures.
                const bool present =
                    function == u"LoadText"             ? HasText(id)
                    : function == u"LoadProgramText"    ? s_program->Find(id).has_value()
                    : function == u"LoadDialogTemplate" ? s_bundle->Dialog(id) != nullptr
                                                        : s_bundle->HasPicture(id);
                if (!present) missing << QStringLiteral("%1: %2(%3)").arg(path, function).arg(id);
            }
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

TEST_F(EnglishBundleTest, FormatsCarryExactlyTheConversionsTheirCallersPass) {
    // Order and spelling count, not just the number of conversions. A translator's "%s" in place
    // of "%d" would make the caller's argument be read as the wrong type.
    const std::map<int, QString> formats = {
        {IDS_FMT_MINUTES, "%d"},
        {IDS_FMT_VOLTS, "%d"},
        {IDS_FMT_HERTZ, "%d"},
        {IDS_FMT_LOAD_WATTS, "%d"},
        {IDS_FMT_PROBLEM_OUTAGE, "%s"},
        {IDS_FMT_PROBLEM_LOW_VOLT, "%s"},
        {IDS_FMT_PROBLEM_HIGH_VOLT, "%s"},
        {IDS_FMT_PROBLEM_FREQUENCY, "%s"},
        {IDS_FMT_SELFTEST_FAILED_ON, "%s"},
        {IDS_FMT_SELFTEST_PASSED_ON, "%s"},
        {IDS_FMT_VOLTAGE_INTRO, "%d %d %d %d"},
        {IDS_FMT_PERF_TOTAL, "%d"},
        {IDS_FMT_OUTLET_SETTING, "%d"},
    };
    for (const auto& [id, text] : s_bundle->Strings().All()) {
        const auto it = formats.find(id);
        // A text not listed above must have no conversions, so a new format string fails here
        // until it is given an entry with what its caller passes.
        const QString expected = it == formats.end() ? QString() : it->second;
        EXPECT_EQ(Conversions(text).toStdString(), expected.toStdString()) << "string " << id;
        // Texts shown as they are must not look like formats to a careless caller either.
        if (expected.isEmpty()) {
            // This catches what the pattern cannot: in "100%" no letter follows the sign, so no
            // conversion is found, yet printf would still stumble over it.
            EXPECT_FALSE(text.contains(u'%')) << "string " << id;
        }
    }
    // The loop above visits only texts that exist, so a format missing from the bundle would slip
    // by without this.
    for (const auto& [id, conversions] : formats) EXPECT_TRUE(HasText(id)) << id;
}

TEST_F(EnglishBundleTest, FixedTextsAndAddresses) {
    EXPECT_EQ(*s_bundle->Strings().Find(IDS_ENGLISH_MARKER),
              QStringLiteral("Monitoring your power protection system"));
    EXPECT_EQ(*s_program->Find(IDS_PROG_TITLE), QStringLiteral("QEL Velunder Personal Edition"));
    for (int id : {IDS_URL_LOGO, IDS_URL_REGISTER, IDS_URL_WEB, IDS_URL_BATTERY, IDS_URL_WARRANTY,
                   IDS_URL_SUPPORT}) {
        // Strict mode refuses a malformed address where Qt's default would try to repair it and
        // hide the slip.
        const QUrl url(*s_bundle->Strings().Find(id), QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && url.scheme() == u"https" && !url.host().isEmpty()) << id;
    }
    for (const auto& [id, text] : s_bundle->Strings().All()) {
        // The longest text allowed is 499 UTF-16 units, which is how QString counts.
        EXPECT_LT(text.size(), 500) << "string " << id << " would be cut";
        EXPECT_FALSE(text.trimmed().isEmpty()) << "string " << id;
    }
}

TEST_F(EnglishBundleTest, EveryPictureDrawsAtTheSizeItWasMadeFor) {
    // Sizes the page layouts were drawn around.
    const std::map<int, QSize> sizes = {
        {IDB_BACKGROUND, {800, 540}},
        {IDB_MAKER_LOGO, {100, 35}},
        {IDB_PRODUCT_LOGO, {44, 44}},
        {IDB_GROUP_MONITOR, {24, 24}},
        {IDB_FOOTER_SOURCE_UTILITY, {34, 45}},
        {IDB_FOOTER_RUNTIME_BATTERY, {34, 45}},
        {IDB_TITLE_STATUS, {26, 26}},
        {IDB_HELP_BUTTON, {26, 26}},
        {IDB_BACK_BUTTON, {26, 26}},
        {IDI_TASK_LINK, {16, 16}},
        {IDI_FAQ_LINK, {16, 16}},
        {IDI_ROW_UTILITY, {16, 16}},
        {IDB_PERFORMANCE_MARK, {16, 16}},
    };
    for (int id : s_bundle->PictureIds()) {
        SCOPED_TRACE(id);
        const QImage image = s_bundle->Picture(id);
        ASSERT_FALSE(image.isNull());
        // PictureSize must match the decoded image, since a layout may rely on it without loading
        // the picture.
        EXPECT_EQ(image.size(), s_bundle->PictureSize(id));
        if (const auto it = sizes.find(id); it != sizes.end()) {
            EXPECT_EQ(image.size(), it->second);
        }
        // A picture that decodes but came out transparent would pass the size checks, so pixels at
        // least half opaque are counted. For 16 by 16, 256 / 20 is 12, and 13 such pixels are
        // needed.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 127;
        }
        EXPECT_GT(opaque, image.width() * image.height() / 20) << "nearly empty picture";
    }
}

TEST_F(EnglishBundleTest, DialogTemplatesHoldTheControlsTheDialogsDrive) {
    struct Control {
        int dialog;
        int id;
        const char* kind;
    };
    const Control controls[] = {
        {IDD_HIBERNATION_DISABLED, IDC_OK, "button"},
        {IDD_HIBERNATION_DISABLED, IDC_CANCEL, "button"},
        {IDD_FEEDBACK, IDC_FEEDBACK_TEXT, "edit"},
        {IDD_FEEDBACK, IDC_CATEGORY_PROBLEM, "radio"},
        {IDD_FEEDBACK, IDC_CATEGORY_SUGGESTION, "radio"},
        {IDD_FEEDBACK, IDC_CATEGORY_OTHER, "radio"},
        {IDD_FEEDBACK, IDC_FEEDBACK_NEXT, "button"},
        {IDD_FEEDBACK, IDC_FEEDBACK_CANCEL, "button"},
        {IDD_FEEDBACK_CONTACT, IDC_DATA_CONSENT, "checkbox"},
        {IDD_FEEDBACK_CONTACT, IDC_CONTACT_WANTED, "checkbox"},
        {IDD_FEEDBACK_CONTACT, IDC_CONTACT_NAME, "edit"},
        {IDD_FEEDBACK_CONTACT, IDC_CONTACT_PHONE, "edit"},
        {IDD_FEEDBACK_CONTACT, IDC_CONTACT_EMAIL, "edit"},
        {IDD_FEEDBACK_CONTACT, IDC_CONTACT_CANCEL, "button"},
        {IDD_FEEDBACK_CONTACT, IDC_CONTACT_SEND, "button"},
        {IDD_FEEDBACK_CONTACT, IDC_CONTACT_BACK, "button"},
        {IDD_FEEDBACK_SEND_ERROR, IDC_OK, "button"},
    };
    for (const Control& c : controls) {
        const DialogTemplate* dialog = s_bundle->Dialog(c.dialog);
        // These stop the test, since the next lines use the pointer.
        ASSERT_NE(dialog, nullptr) << c.dialog;
        const DialogControl* control = dialog->Find(c.id);
        ASSERT_NE(control, nullptr) << c.dialog << "/" << c.id;
        EXPECT_EQ(control->kind, QLatin1String(c.kind)) << c.dialog << "/" << c.id;
    }
    // The first feedback screen enables its text and Next only once a topic is chosen, and the
    // second enables the contact boxes with its check box.
    const DialogTemplate& first = *s_bundle->Dialog(IDD_FEEDBACK);
    // These lookups are not checked for null because the table above has already found the same
    // controls. Taking a row out of it would remove that protection.
    EXPECT_TRUE(first.Find(IDC_FEEDBACK_TEXT)->Has(QStringLiteral("disabled")));
    EXPECT_TRUE(first.Find(IDC_FEEDBACK_NEXT)->Has(QStringLiteral("disabled")));
    // Send starts enabled, since giving contact details is optional.
    EXPECT_FALSE(s_bundle->Dialog(IDD_FEEDBACK_CONTACT)
                     ->Find(IDC_CONTACT_SEND)
                     ->Has(QStringLiteral("disabled")));

    for (int id : s_bundle->DialogIds()) {
        const DialogTemplate& dialog = *s_bundle->Dialog(id);
        EXPECT_TRUE(HasText(dialog.titleId)) << id;
        for (const DialogControl& control : dialog.controls) {
            // A text id of 0 marks a control without a text, such as an edit box, and any other
            // must exist in the bundle.
            EXPECT_TRUE(control.textId == 0 || HasText(control.textId)) << id << "/" << control.id;
            // A control may touch the edge but not cross it: in a dialog 380 wide, one from 190 to
            // 380 fits and one ending at 381 does not.
            EXPECT_TRUE(QRect(QPoint(), dialog.size).contains(control.rect))
                << id << "/" << control.id;
        }
    }
}

}  // namespace

// The maker of this program is made up: every address and host a text names lies in the domains
// kept for examples, so no click or report ever reaches a real company.
TEST_F(EnglishBundleTest, EveryAddressAndHostIsAnExampleOne) {
    // Three forms are recognised: a host after a scheme, a bare www name and the domain of a mail
    // address. The first skips a user name before "@" and stops at a slash, colon, question mark,
    // hash or space, so port and path are left out.
    static const QRegularExpression host(QStringLiteral(
        "(?:[a-z][a-z0-9+.-]*://(?:[^/@\\s]*@)?([^/:?#\\s]+))|(www\\.[A-Za-z0-9.-]+)|"
        "(?:[A-Za-z0-9._%+-]+@([A-Za-z0-9.-]+\\.[A-Za-z]+))"));
    int found = 0;
    for (const auto& [id, text] : s_bundle->Strings().All()) {
        for (auto it = host.globalMatch(text); it.hasNext(); ++found) {
            const auto m = it.next();
            // Only one of the three groups is filled for a match and the others are empty, so
            // joining them gives the host whichever form it had. A full stop ending the sentence
            // can be caught with the name and is cut off next.
            QString name = m.captured(1) + m.captured(2) + m.captured(3);
            while (name.endsWith(u'.')) name.chop(1);
            // The leading dot matters: without it a name such as "notexample.com" would be
            // accepted.
            EXPECT_TRUE(name == u"example.com" || name.endsWith(u".example.com") ||
                        name.endsWith(u".invalid"))
                << "string " << id << " names " << name.toStdString();
        }
    }
    // Without a lower bound, a pattern that matched nothing would pass.
    EXPECT_GE(found, 6) << "the addresses of the logo and the about page were not seen";
}
