#pragma once

#include "foundation/core/AppPaths.h"
#include "foundation/core/DateText.h"
#include "foundation/core/Ui.h"
#include "sync/EngineState.h"
#include "sync/MainForm.h"
#include "sync/backend/BackEnd.h"

#include <string>

namespace drovetta {

// The back-end half of a send to the device: the salesman's online download into the back
// end, his STYPE from usersDevice, then the device files built from the back end. DataReady
// is true afterwards only when the device files are complete; every failure is reported to
// the operator (status line for a failed download, a message box for anything else).
class BackEndSync {
public:
    BackEndSync(EngineState& state, Ui& ui, BackEnd& backEnd, MainForm& form, AppPaths paths);

    // salesCode is the run's one salesman code (his STYPE and the per-salesman filters); the
    // download reads it from the pane's box, which the caller has set to it. dateFrom and
    // dateTo are not used: the end date comes from the pane. soMode goes to the download,
    // kind to the send chain.
    void Run(const std::string& salesCode, const DateTime& dateFrom, const DateTime& dateTo, int soMode,
             const std::string& kind);

private:
    // Steps 2 to 10. A failure is shown in a box and gives false; a failed download (shown on
    // the status line) and a complete run give true.
    bool Steps(const std::string& salesCode, int soMode, const std::string& kind);
    // The salesman's STYPE; a salesman usersDevice does not know stops the run.
    void ReadStype(const std::string& salesCode);

    EngineState& m_state;
    Ui& m_ui;
    BackEnd& m_backEnd;
    MainForm& m_form;
    AppPaths m_paths;
};

} // namespace drovetta
