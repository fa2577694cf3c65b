#pragma once

#include "foundation/core/Ui.h"

#include <functional>
#include <string>
#include <vector>

namespace drovetta {

// The window, with the notes of the running operation added to each box that ends it: a box
// that only informs (OK alone) gets every note, one line each, below its own text, so that
// what the status line said on the way (a send cut off earlier that was settled, photos that
// stayed on the handheld) is still there when the operation ends, success or failure.
// Questions and everything else go to the window as they stand.
class ClosingNotesUi : public Ui {
public:
    ClosingNotesUi(Ui& window, std::function<std::vector<std::string>()> notes);

    void SetStatus(const std::string& text) override { m_window.SetStatus(text); }
    MsgAnswer MessageBox(const std::string& text, int style, const std::string& title) override;
    bool InputBox(const std::string& prompt, const std::string& title, std::string& value) override
    {
        return m_window.InputBox(prompt, title, value);
    }
    void ProcessEvents() override { m_window.ProcessEvents(); }
    void SetProgressMaximum(int maximum) override { m_window.SetProgressMaximum(maximum); }
    void SetProgressValue(int value) override { m_window.SetProgressValue(value); }
    void SetPollTimer(bool enabled) override { m_window.SetPollTimer(enabled); }
    void RequestFocus(const std::string& controlName) override { m_window.RequestFocus(controlName); }
    void RequestShowWindow(const std::string& formName) override { m_window.RequestShowWindow(formName); }

private:
    Ui& m_window;
    std::function<std::vector<std::string>()> m_notes;
};

} // namespace drovetta
