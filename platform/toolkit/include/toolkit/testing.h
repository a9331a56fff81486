#pragma once
// Seams for widget tests: answer the next modal without a person, look at the
// open modal and at the message bar.

#include <QColor>
#include <QString>

#include <any>
#include <functional>

namespace korvane::toolkit {
class Modal;
}

namespace korvane::toolkit::testing {

// The next modal to open closes at once with this result. For confirm() give a
// bool, for pickDate() a QDate, for pickTime() a QTime. Answers queue up.
void answerNext(std::any result);
// The next modal to open is dismissed.
void dismissNext();
// The next modal to open is handed to the handler once it is shown.
void handleNext(std::function<void(Modal *)> handler);
void clearAnswers();
int pendingAnswers();

// The modal opened last that is still open, or nullptr.
Modal *topModal();

// The text of the message bar on screen ("" when none is shown).
QString currentMessage();
// The background of the message bar on screen (invalid when none is shown).
QColor currentMessageBackground();
// Removes every shown and queued message bar.
void clearMessages();

}  // namespace korvane::toolkit::testing
