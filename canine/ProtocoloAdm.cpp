/*
 * Shows a district's protocols of a chosen month in a modal window and deletes the selected one.
 * Data runs down three grids: Ok lists the protocols, selecting one lists its bulletins, and
 * selecting a bulletin lists its samples, with stale lower grids emptied on the way. The window
 * keeps no copy of the rows, so the handlers read the selected numbers back from the grid cells.
 * Deletion itself is left to excluirProtocolo, after which the list is loaded again.
 */
#include "canine/ProtocoloAdm.h"

#include "canine/Grade.h"
#include "canine/Protocolo.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/FixedCodes.h"
#include "shell/Login.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::canine {

// An invalid connection, such as the empty one abrirProtocoloAdm passes, is replaced by the
// shell's.
TfrmProtolocoAdm::TfrmProtolocoAdm(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmProtolocoAdm"));
    setWindowTitle(QStringLiteral("Protocolo - ULQE7014"));
    setWindowFlag(Qt::Tool);

    cbxDistrito = new QComboBox(this);
    cbxDistrito->setObjectName(QStringLiteral("cbxDistrito"));
    cbxDistrito->addItems(shell::districtItems());
    // The user cannot choose the district: mostrarDistrito sets it. Its index is still used as
    // data, since Ok computes the district number from it, so the order of the items matters.
    cbxDistrito->setEnabled(false);
    cbxMes = new QComboBox(this);
    cbxMes->setObjectName(QStringLiteral("cbxMes"));
    cbxMes->addItems(shell::numberedMonthNames(2));
    // No month is chosen at first, which is the case Ok answers with its message.
    cbxMes->setCurrentIndex(-1);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));

    grdProtocolo = novaGrade(this, QStringLiteral("grdProtocolo"), {QStringLiteral("Protocolo"), QStringLiteral("Data do protocolo")});
    grdBoletim = novaGrade(this, QStringLiteral("grdBoletim"),
                           {QStringLiteral("Boletim"), QStringLiteral("Área Abrang"), QStringLiteral("Coleta"),
                            QStringLiteral("Entrega"), QStringLiteral("Sem Epi"), QStringLiteral("Categoria"),
                            QStringLiteral("Material"), QStringLiteral("Situação"), QStringLiteral("Cod Lab")});
    grdAmostra = novaGrade(this, QStringLiteral("grdAmostra"),
                           {QStringLiteral("Amostra"), QStringLiteral("Proprietário"), QStringLiteral("Quadra"),
                            QStringLiteral("Tipo"), QStringLiteral("Logradouro"), QStringLiteral("Número"),
                            QStringLiteral("Complemento"), QStringLiteral("Cão")});

    auto *topo = new QHBoxLayout;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Distrito"), cbxDistrito);
    form->addRow(QStringLiteral("Mês de geração do protocolo:"), cbxMes);
    topo->addLayout(form);
    topo->addWidget(btnOk, 0, Qt::AlignBottom);
    topo->addStretch();
    auto *meio = new QHBoxLayout;
    meio->addWidget(grdProtocolo, 1);
    meio->addWidget(grdBoletim, 3);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnExcluir);
    botoes->addWidget(btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(meio, 2);
    layout->addWidget(grdAmostra, 2);
    layout->addLayout(botoes);
    resize(980, 600);

    connect(btnOk, &QPushButton::clicked, this, &TfrmProtolocoAdm::Ok);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmProtolocoAdm::Excluir);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    // Emptying or refilling a grid can change its selection too, so both handlers must cope with
    // there being no current row.
    connect(grdProtocolo, &QTableWidget::itemSelectionChanged, this, &TfrmProtolocoAdm::protocoloEscolhido);
    connect(grdBoletim, &QTableWidget::itemSelectionChanged, this, &TfrmProtolocoAdm::boletimEscolhido);
    mostrarDistrito();
}

void TfrmProtolocoAdm::showEvent(QShowEvent *event)
{
    // Repeated on each showing, because gCodDistrito may have changed since the window was built.
    mostrarDistrito();
    QDialog::showEvent(event);
}

void TfrmProtolocoAdm::mostrarDistrito()
{
    // The first digit of the code is the item's index: "3000" selects item 3, and Ok turns it back
    // with 3 * 1000. An empty code selects item 0.
    cbxDistrito->setCurrentIndex(gCodDistrito.isEmpty() ? 0 : gCodDistrito.left(1).toInt());
}

void TfrmProtolocoAdm::Ok()
{
    mostrarDistrito();
    if (cbxMes->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o mês."), {}, this);
        return;
    }
    // These rows belong to a protocol of the previous list, so they go before the new list is
    // read.
    grdBoletim->setRowCount(0);
    grdAmostra->setRowCount(0);
    const db::Dialect d = db::Dialect::of(m_db);
    // The month is that of the protocol's date, not the month charged in the mes column: a
    // protocol made in November against December's quota is listed under November. The year is not
    // tested; only the current survey limits it.
    db::Query q(m_db, QStringLiteral("select numproto, dataproto from qe701044 where numinca = :i and numdistrito = :d and ")
                          + d.month(QStringLiteral("dataproto")) + QStringLiteral(" = :m order by numproto"));
    // The item's first two characters are the month number, so a text starting with "03" gives 3.
    // Changing the format of the month items would break this.
    q.bind(QStringLiteral("i"), shell::ctx::numinca())
        .bind(QStringLiteral("d"), cbxDistrito->currentIndex() * 1000)
        .bind(QStringLiteral("m"), cbxMes->currentText().left(2).toInt())
        .exec();
    preencherGrade(grdProtocolo, q, {QStringLiteral("numproto"), QStringLiteral("dataproto")});
}

int TfrmProtolocoAdm::protocoloAtual() const
{
    // Returns 0 when no row is current or its first cell is missing, and callers take 0 as "no
    // protocol".
    const int row = grdProtocolo->currentRow();
    return row < 0 || !grdProtocolo->item(row, 0) ? 0 : grdProtocolo->item(row, 0)->text().toInt();
}

void TfrmProtolocoAdm::protocoloEscolhido()
{
    // The samples shown belong to a bulletin of the protocol just left, so they are emptied
    // whichever way this ends.
    grdAmostra->setRowCount(0);
    const int protocolo = protocoloAtual();
    if (protocolo == 0) {
        grdBoletim->setRowCount(0);
        return;
    }
    // The protocol's number and survey are enough to find its bulletins. numdistrito has no column
    // of its own: it is handed to preencherGrade as the extra field, and boletimEscolhido needs it
    // to find the samples.
    db::Query q(m_db, QStringLiteral("select numboletim, nrideaab, dtcoleta, dtentrega, nridesep, catboletim, tipomat, "
                                     "sitboletim, codlab, numdistrito from qe701041 where numinca = :i and numproto = :p "
                                     "order by numboletim"));
    q.bind(QStringLiteral("i"), shell::ctx::numinca()).bind(QStringLiteral("p"), protocolo).exec();
    preencherGrade(grdBoletim, q,
                   {QStringLiteral("numboletim"), QStringLiteral("nrideaab"), QStringLiteral("dtcoleta"),
                    QStringLiteral("dtentrega"), QStringLiteral("nridesep"), QStringLiteral("catboletim"),
                    QStringLiteral("tipomat"), QStringLiteral("sitboletim"), QStringLiteral("codlab")},
                   QStringLiteral("numdistrito"));
}

void TfrmProtolocoAdm::boletimEscolhido()
{
    const int row = grdBoletim->currentRow();
    if (row < 0 || !grdBoletim->item(row, 0)) {
        grdAmostra->setRowCount(0);
        return;
    }
    db::Query q(m_db, QStringLiteral("select codamostra, nompropri, numquart, tipolograd, desclograd, numendprop, "
                                     "aptocomprop, nomecao from qe701042 where numinca = :i and numdistrito = :d "
                                     "and numboletim = :b order by codamostra"));
    // The district comes from the bulletin's own row, through the first cell's UserRole, and not
    // from the combo box: samples are keyed by survey, district and bulletin number together.
    q.bind(QStringLiteral("i"), shell::ctx::numinca())
        .bind(QStringLiteral("d"), grdBoletim->item(row, 0)->data(Qt::UserRole))
        .bind(QStringLiteral("b"), grdBoletim->item(row, 0)->text().toInt())
        .exec();
    preencherGrade(grdAmostra, q,
                   {QStringLiteral("codamostra"), QStringLiteral("nompropri"), QStringLiteral("numquart"),
                    QStringLiteral("tipolograd"), QStringLiteral("desclograd"), QStringLiteral("numendprop"),
                    QStringLiteral("aptocomprop"), QStringLiteral("nomecao")});
}

void TfrmProtolocoAdm::Excluir()
{
    const int protocolo = protocoloAtual();
    if (protocolo == 0)
        return;
    if (ui::dialogs().confirm(QStringLiteral("Deseja excluir o protocolo selecionado?"), ui::Yes | ui::No, ui::Yes, {},
                              this)
        != ui::Yes)
        return;
    try {
        // The decision rests on the database at this moment and not on the Cod Lab column, which
        // may have been read before the laboratory's code was entered. On a refusal or a database
        // error the method returns without reloading, so the grids and the selection stay as they
        // were.
        if (excluirProtocolo(m_db, shell::ctx::numinca(), protocolo) == Exclusao::CodigoLaboratorio) {
            ui::dialogs().information(QStringLiteral("Não será possível a exclusão, pois existe o código DEDER "
                                                     "incorporado nos boletins que integram esse protocolo"),
                                      {}, this);
            return;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    ui::dialogs().information(QStringLiteral("Protocolo excluído com êxito"), {}, this);
    // Reloading also empties the deleted protocol's bulletins and samples. It uses the month now
    // in the combo box, so if that was changed after the last listing, the new month's protocols
    // appear.
    Ok();
}

void abrirProtocoloAdm(QWidget *parent)
{
    TfrmProtolocoAdm form({}, parent);
    // The global points to a form on the stack, so it is valid only while the modal loop runs and
    // is set back to null before the form is destroyed. Code that uses it must expect null.
    frmProtolocoAdm = &form;
    ui::execModal(form);
    frmProtolocoAdm = nullptr;
}

} // namespace murva::canine
