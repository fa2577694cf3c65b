#include "console/android/frmSales.h"

#include "console/admin/AdminWidgets.h"
#include "sync/picker/SalesmanList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace drovetta {

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

frmSales::frmSales(ConsoleServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_listUsers(new QTreeWidget(this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)), m_cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmSales"));
    setWindowTitle(QStringLiteral("Users"));
    setModal(true);

    m_listUsers->setObjectName(QStringLiteral("listUsers"));
    m_listUsers->setColumnCount(3);
    m_listUsers->setHeaderLabels({QStringLiteral("SLSCD"), QStringLiteral("DEVICE ID"), QStringLiteral("DEVICE")});
    m_listUsers->setRootIsDecorated(false);
    m_listUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    admin::FitColumnsToContents(m_listUsers);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmSales::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSales::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listUsers);
    layout->addLayout(buttons);

    LoadSalesmen();
    // A fixed single border: the window keeps the size its content asks for.
    resize(420, 300);
    setFixedSize(size());
}

void frmSales::LoadSalesmen()
{
    // A back end that cannot be reached, a failing query or a Null cell leave the list as
    // far as it got, without a message: Cancel is the way out.
    const SalesmanList list = LoadSalesmanList(m_services.backEnd);
    if (!list.anyRecord)
        return;
    m_listUsers->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    for (const SalesmanRow& row : list.rows) {
        auto* item = new QTreeWidgetItem(m_listUsers);
        item->setText(0, FromUtf8(row.SLSCD));
        item->setText(1, FromUtf8(row.DevID));
        item->setText(2, FromUtf8(row.Devices));
        item->setIcon(0, icon);
    }
    // As in a list view, the first row is the selected one until the operator picks another.
    if (m_listUsers->topLevelItemCount() > 0)
        m_listUsers->setCurrentItem(m_listUsers->topLevelItem(0));
}

void frmSales::cmdOK_Click()
{
    const QList<QTreeWidgetItem*> selected = m_listUsers->selectedItems();
    if (selected.isEmpty())
        return;
    m_services.form.PickedSalesCode(selected.front()->text(0).toStdString());
    accept();
}

void frmSales::cmdCancel_Click()
{
    reject();
}

void frmSales::Pick(ConsoleServices& services, QWidget* parent)
{
    frmSales picker(services, parent);
    picker.exec();
}

} // namespace drovetta
