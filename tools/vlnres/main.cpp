// vlnres strings BUNDLE | pictures BUNDLE | diff A B
// For translators and packagers: what a bundle holds, and which ids of A a bundle B lacks.
// Exit codes: 0 done (diff: nothing lacking), 1 diff found ids lacking, 2 bad use or bad bundle.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ui/base/ResourceBundle.h"
#include "ui/base/StringTable.h"

namespace {

constexpr int kExitLacking = 1;
constexpr int kExitError = 2;

int Usage() {
    std::fputs(
        "usage: vlnres strings BUNDLE    one line per text: id, tab, text (\\n, \\t, \\\\ "
        "escaped)\n"
        "       vlnres pictures BUNDLE   one picture id per line\n"
        "       vlnres diff A B          the text, picture and dialog ids of A that B lacks;\n"
        "                                exit 1 when there are any\n",
        stderr);
    return kExitError;
}

// Opens a bundle, or prints the reason on the error stream and gives null. A caller that gets null
// has only to return its exit code.
std::unique_ptr<ResourceBundle> OpenOrSay(const char* path) {
    QString error;
    auto bundle = ResourceBundle::Open(QString::fromLocal8Bit(path), &error);
    if (!bundle) std::fprintf(stderr, "vlnres: %s\n", error.toLocal8Bit().constData());
    return bundle;
}

// Output is UTF-8 whatever the locale, while the error messages above use the local encoding.
void PrintLine(const QString& line) { std::fputs((line + u'\n').toUtf8().constData(), stdout); }

// Prints kind, tab and id for each id of A that bHas denies, and tells whether it printed any.
// With ids 1, 2 and 5 against a B that has 1 and 5, only 2 is printed and the result is true.
template <typename Ids, typename Has>
bool PrintLacking(const char* kind, const Ids& idsOfA, Has bHas) {
    bool any = false;
    for (int id : idsOfA) {
        if (bHas(id)) continue;
        PrintLine(QStringLiteral("%1\t%2").arg(QLatin1String(kind)).arg(id));
        any = true;
    }
    return any;
}

// Looks one way only: ids that B has and A lacks are not reported.
int Diff(const ResourceBundle& a, const ResourceBundle& b) {
    std::vector<int> textIds;
    for (const auto& [id, text] : a.Strings().All()) textIds.push_back(id);
    const bool texts =
        PrintLacking("string", textIds, [&](int id) { return b.Strings().Find(id).has_value(); });
    const bool pictures =
        PrintLacking("picture", a.PictureIds(), [&](int id) { return b.HasPicture(id); });
    const bool dialogs =
        PrintLacking("dialog", a.DialogIds(), [&](int id) { return b.Dialog(id) != nullptr; });
    // The three lists are already printed here. Calling PrintLacking within this expression would
    // skip the later kinds once one was found lacking.
    return texts || pictures || dialogs ? kExitLacking : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if ((command == "strings" || command == "pictures") && argc == 3) {
        const auto bundle = OpenOrSay(argv[2]);
        if (!bundle) return kExitError;
        if (command == "strings") {
            for (const auto& [id, text] : bundle->Strings().All()) {
                // The text goes in last, because a further arg() would take a "%1" inside it for a
                // place marker.
                PrintLine(QStringLiteral("%1\t%2").arg(id).arg(StringTable::Escape(text)));
            }
        } else {
            for (int id : bundle->PictureIds()) PrintLine(QString::number(id));
        }
        // Output is buffered, so a failed write, as on a full disk, may show only at this flush.
        return std::fflush(stdout) == 0 ? 0 : kExitError;
    }
    if (command == "diff" && argc == 4) {
        // Both bundles are opened before either is checked, so one run reports both when both are
        // bad.
        const auto a = OpenOrSay(argv[2]);
        const auto b = OpenOrSay(argv[3]);
        if (!a || !b) return kExitError;
        const int result = Diff(*a, *b);
        return std::fflush(stdout) == 0 ? result : kExitError;
    }
    return Usage();
}
