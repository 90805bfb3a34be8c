// Desktop services for tests: every box is recorded, questions and file dialogs are answered from queues,
// the window and the cursor live in memory. Safe to use from any thread.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/BoxPresenter.h"
#include "platform/Desktop.h"

namespace platform {

enum class MessageKind { Question, Error, Warning, Notice, Plain };

struct RecordedMessage {
    MessageKind kind;
    std::string text;
    bool answer = false; // what a question was answered; false for the other kinds

    bool operator==(const RecordedMessage&) const = default;
};

struct RecordedDialog {
    bool save;
    FileDialogOptions options;
};

class ScriptedDesktop final : public Desktop {
public:
    // Answers for the next questions, in order; with none queued a question is answered No.
    void QueueAnswer(bool yes);
    // Choices of the next file dialogs, in order; nothing queued (or std::nullopt) is a cancel.
    void QueueFileToOpen(std::optional<std::string> path);
    void QueueFileToSave(std::optional<std::string> path);
    void SetOpenResult(int code);
    void SetCursorPosition(ScreenPoint point);
    void SetWindowRectangle(const WindowRectangle& rectangle);
    // The boxes are also shown as the tool's own (when a presenter is installed), and questions take the
    // answer given there rather than the queued one; they are recorded all the same.
    void ShowOwnBoxes(bool show);

    std::vector<RecordedMessage> Messages() const;
    // How many boxes of any kind showed exactly this text.
    int Count(const std::string& text) const;
    // The texts of the boxes of one kind, in the order they were shown.
    std::vector<std::string> Texts(MessageKind kind) const;
    std::vector<std::string> OpenedAddresses() const;
    std::vector<RecordedDialog> FileDialogs() const;
    std::vector<WindowRectangle> WindowMoves() const;
    int MinimiseCount() const;

    bool AskYesNo(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowNotice(const std::string& text) override;
    void ShowPlain(const std::string& text) override;
    int OpenAddress(const std::string& address) override;
    ScreenPoint CursorPosition() override;
    WindowRectangle GetWindowRectangle() override;
    void MoveWindow(const WindowRectangle& rectangle) override;
    void MinimiseWindow() override;
    std::optional<std::string> ChooseFileToOpen(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseFileToSave(const FileDialogOptions& options) override;

private:
    void Record(MessageKind kind, const std::string& text, bool answer = false);
    // The answer of the tool's own box, when it is to be shown; called without the lock held, as the box's
    // frames may ask the desktop for more.
    std::optional<bool> ShowOwn(BoxKind kind, const std::string& text);
    std::optional<std::string> Choose(std::deque<std::optional<std::string>>& queue, bool save,
                                      const FileDialogOptions& options);

    mutable std::mutex mutex;
    std::deque<bool> answers;
    std::deque<std::optional<std::string>> filesToOpen;
    std::deque<std::optional<std::string>> filesToSave;
    int openResult = kOpenSucceeded;
    ScreenPoint cursor;
    WindowRectangle window{0, 0, 1024, 600};
    std::vector<RecordedMessage> messages;
    std::vector<std::string> openedAddresses;
    std::vector<RecordedDialog> dialogs;
    std::vector<WindowRectangle> moves;
    int minimised = 0;
    bool ownBoxes = false;
};

} // namespace platform
