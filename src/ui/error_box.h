#pragma once

#include <QString>
#include <functional>

#include "core/app_error.h"

namespace potrina {

// The program's name as the user reads it: captions of its boxes, its overlay, its tray icon.
QString AppTitle();

// The application's error box: caption the program's title, the message, OK.
void ShowErrorBox(const QString& message);

// Tests take the messages instead of a modal box; an empty function restores the box.
void SetErrorBoxPresenter(std::function<void(const QString& text)> presenter);

// The same box for something the user should know that is no error; tests take it as an error box.
void ShowNoticeBox(const QString& message);

// A question with はい and いいえ, いいえ the default, so a blind Enter changes nothing. True for はい.
bool AskYesNo(const QString& question);
// An exit step failed: the box says what, and asks whether to exit all the same.
bool AskToExitAnyway(const QString& failure);
// Tests answer instead of the user; an empty function restores the box.
void SetQuestionPresenter(std::function<bool(const QString& text)> presenter);

// Every Qt entry point runs its handler through this: an error ends the handler, is shown, and the
// program goes on. No exception may cross Qt's event loop. True when the handler ran to its end.
template <class Handler>
bool Guarded(Handler&& handler) noexcept {
  const std::optional<QString> failure = FailureOf(handler);
  if (failure) ShowErrorBox(*failure);
  return !failure;
}

}  // namespace potrina
