#include "console/server/ToolPane.h"

#include "sync/server/AndroidDbTool.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace drovetta {

ToolPane::ToolPane(ConsoleServices& services, QWidget* parent) : QFrame(parent), m_services(services)
{
    setObjectName(QStringLiteral("frameTOOL"));

    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("txtFolderToolDB"));
    auto* label = new QLabel(QStringLiteral("Database Folder"));
    label->setBuddy(m_folder);
    auto* open = new QPushButton(QStringLiteral("Open LumoDroid Database"));
    open->setObjectName(QStringLiteral("BtnToolOpenDB"));
    // Present on the pane with nothing bound to them.
    auto* create = new QPushButton(QStringLiteral("Create LumoDroid Database"));
    create->setObjectName(QStringLiteral("BtnToolCreateDB"));
    // A picture button: its icon is its caption, and it keeps the icon's size.
    auto* picture = new QPushButton;
    picture->setObjectName(QStringLiteral("AMCButton4"));
    picture->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    picture->setIconSize(QSize(32, 32));
    picture->setToolTip(QStringLiteral("LumoDroid Database"));
    picture->setAccessibleName(QStringLiteral("LumoDroid Database"));
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_folder, 0, 1, 1, 2);
    grid->addWidget(open, 1, 1);
    grid->addWidget(create, 1, 2);
    grid->addWidget(picture, 2, 0, Qt::AlignLeft);
    // The caption column is as wide as its caption; the boxes and buttons take the rest.
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);

    connect(open, &QPushButton::clicked, this, [this] { BtnToolOpenDB_Click(); });
}

void ToolPane::BtnToolOpenDB_Click()
{
    AndroidDbTool tool(m_services.state, m_services.ui, m_services.paths);
    tool.ExportPlainCopy(m_folder->text().toStdString());
}

} // namespace drovetta
