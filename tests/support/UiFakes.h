#pragma once
// Stand-ins for the window's seams: help requests recorded, message boxes and dialogs answered
// from a script. Install them with ScopedReplacement.

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/base/ModalUi.h"
#include "ui/framework/HelpViewer.h"

namespace testenv {

class RecordingHelpViewer : public HelpViewer {
public:
    int DisplayTopic(const std::string& fileAndTopic) override {
        requests.push_back(fileAndTopic);
        return 1;
    }
    std::vector<std::string> requests;
};

// Answers from a queue and remembers every text shown. While a box is "open", whileOpen runs
// first, as the nested event loop of a real box would run a poll tick.
class ScriptedModalUi : public ModalUi {
public:
    int MessageBox(QWidget*, const QString& text, MbButtons buttons, MbIcon) override {
        return Answer(text, buttons == MbButtons::Ok ? IDOK : IDCANCEL);
    }
    int RunDialog(QDialog& dialog) override { return Answer(dialog.windowTitle(), IDCANCEL); }

    std::deque<int> answers;     // taken front first; empty gives IDCANCEL (or IDOK for Ok)
    std::vector<QString> shown;  // texts of the boxes, dialogs as their window titles
    std::function<void()> whileOpen;

private:
    int Answer(const QString& shownText, int unscripted) {
        shown.push_back(shownText);
        // A box opened from inside whileOpen must not run it again.
        if (auto run = std::exchange(whileOpen, nullptr)) {
            run();
            whileOpen = std::move(run);
        }
        if (answers.empty()) return unscripted;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace testenv
