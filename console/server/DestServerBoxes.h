#pragma once

#include "sync/EngineState.h"
#include "sync/server/DestServerFields.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace drovetta {

// The back-end boxes with their labels, as both the settings dialog and the settings pane
// show them: the ODBC driver (cboDestDriver, a choice of the installed drivers),
// txtDestServer, txtDestDB, txtDestUser and txtDestPass (masked), locked until RESET
// unlocks them.
class DestServerBoxes : public QWidget {
    Q_OBJECT
public:
    explicit DestServerBoxes(QWidget* parent = nullptr);

    // Puts the settings into the boxes, the password in the clear behind the mask. A driver
    // that is not installed is still offered, so the box shows what the settings name.
    void Show(const BackEndSettingsData& settings, const std::string& driver);
    // The boxes as typed, with the chosen driver.
    DestServerFields Fields() const;
    void SetEditable(bool editable);

private:
    QComboBox* m_driver = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace drovetta
