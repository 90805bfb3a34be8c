// The scripted desktop: queues in, records out, one mutex around both.
#include "platform/ScriptedDesktop.h"

#include <algorithm>

namespace platform {

// Stands in for the desktop with state held in memory. Queue and Set calls prepare what the
// Desktop overrides will answer, the overrides take from that and append to the records, and the
// getters hand back copies of those records. One mutex guards all of it and is not recursive, so a
// method holding it may call Record, which takes no lock, but not ShowOwn, which locks for itself.
// The message methods therefore call ShowOwn first and lock afterwards to record.
void ScriptedDesktop::QueueAnswer(bool yes) {
    std::lock_guard lock(mutex);
    answers.push_back(yes);
}

void ScriptedDesktop::QueueFileToOpen(std::optional<std::string> path) {
    std::lock_guard lock(mutex);
    filesToOpen.push_back(std::move(path));
}

void ScriptedDesktop::QueueFileToSave(std::optional<std::string> path) {
    std::lock_guard lock(mutex);
    filesToSave.push_back(std::move(path));
}

void ScriptedDesktop::SetOpenResult(int code) {
    std::lock_guard lock(mutex);
    openResult = code;
}

void ScriptedDesktop::SetCursorPosition(ScreenPoint point) {
    std::lock_guard lock(mutex);
    cursor = point;
}

void ScriptedDesktop::SetWindowRectangle(const WindowRectangle& rectangle) {
    std::lock_guard lock(mutex);
    window = rectangle;
}

void ScriptedDesktop::ShowOwnBoxes(bool show) {
    std::lock_guard lock(mutex);
    ownBoxes = show;
}

// Nothing comes back when own boxes are off, when no presenter is installed, or when the presenter
// itself gives no answer; AskYesNo treats the three alike and turns to its queue.
std::optional<bool> ScriptedDesktop::ShowOwn(BoxKind kind, const std::string& text) {
    {
        // The inner block releases the lock before the presenter runs. Held across Show, it would
        // deadlock as soon as the box's frames asked this desktop for the cursor or the window.
        std::lock_guard lock(mutex);
        if (!ownBoxes) {
            return std::nullopt;
        }
    }
    BoxPresenter* presenter = CurrentBoxPresenter();
    return presenter != nullptr ? presenter->Show(kind, text) : std::nullopt;
}

// The copy is made under the lock, so a caller can walk it while other threads go on recording.
std::vector<RecordedMessage> ScriptedDesktop::Messages() const {
    std::lock_guard lock(mutex);
    return messages;
}

int ScriptedDesktop::Count(const std::string& text) const {
    std::lock_guard lock(mutex);
    return static_cast<int>(
        std::count_if(messages.begin(), messages.end(),
                      [&](const RecordedMessage& message) { return message.text == text; }));
}

std::vector<std::string> ScriptedDesktop::Texts(MessageKind kind) const {
    std::lock_guard lock(mutex);
    std::vector<std::string> texts;
    for (const RecordedMessage& message : messages) {
        if (message.kind == kind) {
            texts.push_back(message.text);
        }
    }
    return texts;
}

std::vector<std::string> ScriptedDesktop::OpenedAddresses() const {
    std::lock_guard lock(mutex);
    return openedAddresses;
}

std::vector<RecordedDialog> ScriptedDesktop::FileDialogs() const {
    std::lock_guard lock(mutex);
    return dialogs;
}

std::vector<WindowRectangle> ScriptedDesktop::WindowMoves() const {
    std::lock_guard lock(mutex);
    return moves;
}

int ScriptedDesktop::MinimiseCount() const {
    std::lock_guard lock(mutex);
    return minimised;
}

// The caller must already hold the mutex.
void ScriptedDesktop::Record(MessageKind kind, const std::string& text, bool answer) {
    messages.push_back(RecordedMessage{kind, text, answer});
}

bool ScriptedDesktop::AskYesNo(const std::string& text) {
    const std::optional<bool> shown = ShowOwn(BoxKind::Question, text);
    std::lock_guard lock(mutex);
    bool answer = false;
    // An answer from the box leaves the queue untouched: with Yes queued and No given in the box,
    // No is recorded and returned, and the Yes waits for the next question.
    if (shown) {
        answer = *shown;
    } else if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    Record(MessageKind::Question, text, answer);
    return answer;
}

void ScriptedDesktop::ShowError(const std::string& text) {
    // The message is recorded only after this returns, so Messages does not list it while the box
    // is up.
    ShowOwn(BoxKind::Error, text);
    std::lock_guard lock(mutex);
    Record(MessageKind::Error, text);
}

void ScriptedDesktop::ShowWarning(const std::string& text) {
    ShowOwn(BoxKind::Warning, text);
    std::lock_guard lock(mutex);
    Record(MessageKind::Warning, text);
}

void ScriptedDesktop::ShowNotice(const std::string& text) {
    ShowOwn(BoxKind::Information, text);
    std::lock_guard lock(mutex);
    Record(MessageKind::Notice, text);
}

void ScriptedDesktop::ShowPlain(const std::string& text) {
    ShowOwn(BoxKind::Plain, text);
    std::lock_guard lock(mutex);
    Record(MessageKind::Plain, text);
}

int ScriptedDesktop::OpenAddress(const std::string& address) {
    std::lock_guard lock(mutex);
    openedAddresses.push_back(address);
    return openResult;
}

ScreenPoint ScriptedDesktop::CursorPosition() {
    std::lock_guard lock(mutex);
    return cursor;
}

WindowRectangle ScriptedDesktop::GetWindowRectangle() {
    std::lock_guard lock(mutex);
    return window;
}

void ScriptedDesktop::MoveWindow(const WindowRectangle& rectangle) {
    std::lock_guard lock(mutex);
    window = rectangle;
    // Only moves made through here are kept; SetWindowRectangle changes the rectangle without
    // adding one.
    moves.push_back(rectangle);
}

void ScriptedDesktop::MinimiseWindow() {
    std::lock_guard lock(mutex);
    ++minimised;
}

std::optional<std::string> ScriptedDesktop::Choose(std::deque<std::optional<std::string>>& queue, bool save,
                                                   const FileDialogOptions& options) {
    std::lock_guard lock(mutex);
    // Recorded before the queue is looked at, so a cancelled dialog counts too.
    dialogs.push_back(RecordedDialog{save, options});
    if (queue.empty()) {
        return std::nullopt;
    }
    // With "a" and then std::nullopt queued, the first call returns "a", the second takes the
    // queued cancel, and a third finds the queue empty and cancels as well.
    std::optional<std::string> chosen = std::move(queue.front());
    queue.pop_front();
    return chosen;
}

std::optional<std::string> ScriptedDesktop::ChooseFileToOpen(const FileDialogOptions& options) {
    return Choose(filesToOpen, false, options);
}

std::optional<std::string> ScriptedDesktop::ChooseFileToSave(const FileDialogOptions& options) {
    return Choose(filesToSave, true, options);
}

} // namespace platform
