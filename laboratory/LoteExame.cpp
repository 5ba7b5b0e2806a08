/*
 * Keeps exam batches with the districts linked to them: LotesExame holds the SQL, one screen edits
 * a batch and a dialog searches for one. The screen works on a cached dataset; Gravar copies the
 * controls into it, LotesExame::gravar writes it with the district links in one transaction, and
 * only then is the edit committed in memory. Method, expiry date and districts are not bound to
 * the dataset, so loteMudou loads them and Gravar stores them by hand. The dialog hands its choice
 * back through the screen's tag, where 0 stands for no choice.
 */
#include "laboratory/LoteExame.h"

#include "laboratory/LabReports.h"
#include "laboratory/LabRules.h"
#include "laboratory/LabWidgets.h"
#include "platform/ui/DatasetGrid.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
// Loads every batch; used by Atualizar.
const QString kLista = QStringLiteral("SELECT * FROM lote_exame");
// The condition is never true, so the dataset gets its columns but no rows. The screen opens this
// way, and Novo starts from it.
const QString kVazia = QStringLiteral("SELECT * FROM lote_exame WHERE 1 = 2");
} // namespace

// ------------------------------------------------------------------ data

QList<int> LotesExame::distritos(int lote) const
{
    // The order of the result is left open, since the screen matches each district on its own. A
    // batch without links gives an empty list.
    db::Query q(m_db, QStringLiteral("SELECT NumDistrito FROM lote_exame_distrito WHERE id_lote_exame = :l"));
    q.bind(QStringLiteral("l"), lote).exec();
    QList<int> out;
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// Returns the message that forbids the deletion, or an empty text when nothing uses the batch. Two
// kinds of use are looked up: exams refer to the batch by its key, samples by its number as text.
// That is why both are passed in.
QString LotesExame::bloqueioExclusao(int lote, const QString &numero) const
{
    // A record without a key reads as 0 and skips this query.
    if (lote > 0
        && db::scalar(m_db, QStringLiteral("SELECT count(*) FROM exame WHERE Id_lote_exame = :l"), {{QStringLiteral("l"), lote}})
                   .toInt()
            > 0)
        return QStringLiteral("O lote número ") + numero + QStringLiteral(" está sendo utilizado.\rO lote não poderá ser excluído.");
    // min gives exactly one row, null when no sample matches, and otherwise the lowest code to
    // show in the message. One number is compared with both the ELISA and the RIFI column.
    const QVariant sample = db::scalar(
        m_db, QStringLiteral("SELECT min(codamostra) FROM qe701042 WHERE NumLotELISA = :n OR NumLotRIFI = :n"),
        {{QStringLiteral("n"), numero.trimmed()}});
    if (!sample.isNull() && sample.isValid())
        return QStringLiteral("A amostra ") + db::trimmed(sample)
            + QStringLiteral(" está utilizando este lote.\rA operação não pode ser concluída.");
    return {};
}

// The links go first, so that none points to a batch already gone. Both deletes share one save: if
// the second fails, the links come back. The use check is not made here; Excluir calls
// bloqueioExclusao beforehand.
void LotesExame::excluir(int lote) const
{
    db::save(m_db, "LotesExame::excluir", [&] {
        db::execute(m_db, QStringLiteral("DELETE FROM lote_exame_distrito WHERE id_lote_exame = :l"), {{QStringLiteral("l"), lote}});
        db::execute(m_db, QStringLiteral("DELETE FROM lote_exame WHERE Id_lote_exame = :l"), {{QStringLiteral("l"), lote}});
    });
}

// Writes the pending record and replaces its district links in one transaction. It does not commit
// the dataset's edit; the caller does that after success, so a failed save leaves the typed values
// in place.
void LotesExame::gravar(shell::CachedDataset &ds, const QList<int> &distritos) const
{
    const bool inserting = ds.state() == shell::CachedDataset::Insert;
    db::save(m_db, "LotesExame::gravar", [&] {
        if (inserting) {
            // A new record has no key until this call supplies one. It must be in the dataset
            // before the pending values are applied, or the row would be written without it.
            LabRules::insertWithKey(m_db, LabRules::Table::LoteExame, [&](qint64 key) {
                ds.setValue(QStringLiteral("Id_lote_exame"), key);
                ds.applyPending(m_db);
            });
        } else {
            ds.applyPending(m_db);
        }
        // Read only after the record is applied, because for a new batch the key exists from that
        // point on.
        const int lote = ds.value(QStringLiteral("Id_lote_exame")).toInt();
        // Old links are removed and the given ones inserted, so the list is the complete new set:
        // links 1000 and 2000 saved with a list of 2000 and 3000 end as 2000 and 3000. An empty
        // list leaves the batch with no district.
        db::execute(m_db, QStringLiteral("DELETE FROM lote_exame_distrito WHERE id_lote_exame = :l"), {{QStringLiteral("l"), lote}});
        // Prepared once and run again for each district with new values.
        db::Query q(m_db, QStringLiteral("INSERT INTO lote_exame_distrito (id_lote_exame, NumDistrito) VALUES (:l, :d)"));
        for (int d : distritos)
            q.bind(QStringLiteral("l"), lote).bind(QStringLiteral("d"), d).exec();
    });
}

// ----------------------------------------------------------------- screen

TfrmLoteExame::TfrmLoteExame(QWidget *parent)
    : shell::TfrmRegistroBase(new shell::CachedDataset(QStringLiteral("lote_exame"), QStringLiteral("Id_lote_exame"),
                                                       {QStringLiteral("Id_lote_exame"), QStringLiteral("Numero_lote"),
                                                        QStringLiteral("Data_validade"), QStringLiteral("Nome_fabricante"),
                                                        QStringLiteral("Numero_licenca"),
                                                        QStringLiteral("id_tipo_metodo_exame"), QStringLiteral("Inserido_em"),
                                                        QStringLiteral("Inserido_por"), QStringLiteral("Modificado_em"),
                                                        QStringLiteral("Modificado_por"), QStringLiteral("ind_inativo")}),
                              parent)
{
    // The controls are built first and connected to the dataset at the end. No query on the
    // batches runs here; onFirstShow opens the dataset.
    setObjectName(QStringLiteral("frmLoteExame"));
    resize(940, 540);
    dataset()->setGridColumns({{QStringLiteral("Id_lote_exame"), QStringLiteral("Código")},
                               {QStringLiteral("Numero_lote"), QStringLiteral("Nº Lote")},
                               {QStringLiteral("Data_validade"), QStringLiteral("Data Validade")},
                               {QStringLiteral("Nome_fabricante"), QStringLiteral("Fabricante")},
                               {QStringLiteral("Numero_licenca"), QStringLiteral("Nº Licença")},
                               {QStringLiteral("ind_inativo"), QStringLiteral("Inativo")},
                               {QStringLiteral("id_tipo_metodo_exame"), QStringLiteral("Método")}});
    dataset()->setDateColumns({QStringLiteral("Data_validade")});

    acoes = new ui::DataActionList(this);
    acoes->fillToolBar(tlbPrincipal, {ui::DataActionList::Novo, ui::DataActionList::Alterar, ui::DataActionList::Excluir,
                                      ui::DataActionList::Atualizar, ui::DataActionList::Gravar,
                                      ui::DataActionList::Cancelar, ui::DataActionList::Primeiro,
                                      ui::DataActionList::Anterior, ui::DataActionList::Proximo,
                                      ui::DataActionList::Ultimo, ui::DataActionList::Imprimir,
                                      ui::DataActionList::Pesquisar, ui::DataActionList::Sair});
    // Ties the actions to the dataset; the handlers below say what each action does. Moving
    // through the records goes straight to the dataset, while actions that also touch unbound
    // controls go through a method of the screen.
    shell::bindActionList(*acoes, *dataset());
    using A = ui::DataActionList;
    acoes->on(A::Novo, [this] { Novo(); });
    acoes->on(A::Alterar, [this] { Alterar(); });
    acoes->on(A::Excluir, [this] { Excluir(); });
    acoes->on(A::Atualizar, [this] { Atualizar(); });
    acoes->on(A::Gravar, [this] { Gravar(); });
    acoes->on(A::Cancelar, [this] { Cancelar(); });
    acoes->on(A::Primeiro, [this] { dataset()->first(); });
    acoes->on(A::Anterior, [this] { dataset()->prior(); });
    acoes->on(A::Proximo, [this] { dataset()->nextRow(); });
    acoes->on(A::Ultimo, [this] { dataset()->last(); });
    acoes->on(A::Imprimir, [this] { Imprimir(); });
    acoes->on(A::Pesquisar, [this] { Pesquisar(); });
    acoes->on(A::Sair, [this] { close(); });

    dbeCodigo = new QLineEdit(tabPrincipal);
    dbeCodigo->setObjectName(QStringLiteral("dbeCodigo"));
    cbxMetodo = new QComboBox(tabPrincipal);
    cbxMetodo->setObjectName(QStringLiteral("cbxMetodo"));
    dbeNumero = new QLineEdit(tabPrincipal);
    dbeNumero->setObjectName(QStringLiteral("dbeNumero"));
    dbeNumero->setMaxLength(50);
    dtpValidade = new QDateTimeEdit(tabPrincipal);
    dtpValidade->setObjectName(QStringLiteral("dtpValidade"));
    dtpValidade->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpValidade->setCalendarPopup(true);
    dbeLicenca = new QLineEdit(tabPrincipal);
    dbeLicenca->setObjectName(QStringLiteral("dbeLicenca"));
    dbeLicenca->setMaxLength(50);
    dbeFabricante = new QLineEdit(tabPrincipal);
    dbeFabricante->setObjectName(QStringLiteral("dbeFabricante"));
    dbeFabricante->setMaxLength(100);
    cbxLiberacao = new QComboBox(tabPrincipal);
    cbxLiberacao->setObjectName(QStringLiteral("cbxLiberacao"));
    // The second argument is the item's data. Text and data are the same here, and the field is
    // bound to ind_inativo below, so a new choice needs both.
    cbxLiberacao->addItem(QStringLiteral("LIBERADO"), QStringLiteral("LIBERADO"));
    cbxLiberacao->addItem(QStringLiteral("BLOQUEADO"), QStringLiteral("BLOQUEADO"));
    // A combo box selects its first item as it is filled; this takes the choice back, so that a
    // batch does not look released before one is loaded.
    cbxLiberacao->setCurrentIndex(-1);
    clbDistrito = checkList(tabPrincipal, QStringLiteral("clbDistrito"));
    setCheckItems(clbDistrito, LabRules::districtItems());
    // The districts can be checked only while a batch is being added or changed. Novo and Alterar
    // turn the list on; Cancelar, Atualizar and a successful Gravar turn it off.
    clbDistrito->setEnabled(false);
    chkSelecionarTudo = selectAllBox(tabPrincipal, QStringLiteral("chkSelecionarTudo"), clbDistrito);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), dbeCodigo);
    form->addRow(QStringLiteral("Método:"), cbxMetodo);
    form->addRow(QStringLiteral("Nº Lote:"), dbeNumero);
    form->addRow(QStringLiteral("Data Validade:"), dtpValidade);
    form->addRow(QStringLiteral("Nº Licença:"), dbeLicenca);
    form->addRow(QStringLiteral("Fabricante:"), dbeFabricante);
    form->addRow(QStringLiteral("Liberação:"), cbxLiberacao);
    auto *districts = new QVBoxLayout;
    districts->addWidget(new QLabel(QStringLiteral("Distrito:"), tabPrincipal));
    districts->addWidget(clbDistrito, 1);
    districts->addWidget(chkSelecionarTudo);
    auto *main = new QHBoxLayout(tabPrincipal);
    main->addLayout(form, 3);
    main->addLayout(districts, 2);

    auto *tabGeral = new QWidget;
    tabGeral->setObjectName(QStringLiteral("tabGeral"));
    dbgLote = ui::datasetGrid(tabGeral, QStringLiteral("dbgLote"), dataset());
    (new QVBoxLayout(tabGeral))->addWidget(dbgLote);
    pgcPrincipal->addTab(tabGeral, QStringLiteral("Geral"));

    // Only these five controls are bound to columns. A new field needs a binding here, or else its
    // own lines in both loteMudou and Gravar.
    bindField(dbeCodigo, QStringLiteral("Id_lote_exame"));
    bindField(dbeNumero, QStringLiteral("Numero_lote"));
    bindField(dbeLicenca, QStringLiteral("Numero_licenca"));
    bindField(dbeFabricante, QStringLiteral("Nome_fabricante"));
    bindField(cbxLiberacao, QStringLiteral("ind_inativo"));
    // The method list is not a bound field, so it follows the edit state through this signal.
    connect(dataset(), &shell::CachedDataset::stateChanged, this, [this] {
        cbxMetodo->setEnabled(dataset()->isEditing());
    });
    // No state change has been signalled yet, so the starting state is set by hand.
    cbxMetodo->setEnabled(false);
    // Connected before the dataset is first opened, so the unbound controls follow the current
    // record from the start.
    connect(dataset(), &shell::CachedDataset::currentChanged, this, &TfrmLoteExame::loteMudou);
    // Leaving the date field is caught in eventFilter, which receives this control's events only
    // once it is installed here.
    dtpValidade->installEventFilter(this);
    ui::EnterAsTab::install(this);
}

// Opens the dataset without rows; batches appear after Atualizar or a search. An error in any step
// is shown and skips the steps after it.
void TfrmLoteExame::onFirstShow()
{
    setWindowTitle(QStringLiteral("609 - Lote de exame"));
    try {
        dataset()->open(kVazia);
        shell::preencheLista(cbxMetodo, shell::shellDb(),
                             QStringLiteral("SELECT id_tipo_metodo_exame, nome FROM tipo_metodo_exame ORDER BY nome"), {},
                             QStringLiteral("id_tipo_metodo_exame"), QStringLiteral("nome"));
        // Takes the time of the database server and not of this computer, the same clock
        // antesDeAgora compares with.
        dtpValidade->setDateTime(db::serverNow(shell::shellDb()));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Runs the expiry check when the user leaves the date field. The event is only watched: it goes on
// to the base class in every case, so normal focus handling is kept.
bool TfrmLoteExame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dtpValidade && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a popup, such as the field's own calendar, also
        // takes the focus away. Without this test the check could show its message while the user
        // is still choosing a date.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            dtpValidadeExit();
    }
    return shell::TfrmRegistroBase::eventFilter(watched, event);
}

// Returns true when the date is refused, after telling the user and setting the field to the
// server time. Reading that time may throw, so each caller catches the database error.
bool TfrmLoteExame::antesDeAgora()
{
    const QDateTime now = db::serverNow(shell::shellDb());
    if (now <= dtpValidade->dateTime())
        return false;
    ui::dialogs().information(QStringLiteral("A data não pode ser inferior a da data corrente."), {}, this);
    dtpValidade->setDateTime(now);
    return true;
}

// Turns the answer round: true means that the date is accepted. If the server time cannot be read
// the answer is false, as the date could not be checked.
bool TfrmLoteExame::dtpValidadeExit()
{
    try {
        return !antesDeAgora();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
}

// Brings the unbound controls into line with the current batch. It runs on every change of record,
// including the one caused by opening a new result.
void TfrmLoteExame::loteMudou()
{
    const QVariant key = dataset()->value(QStringLiteral("Id_lote_exame"));
    // During an edit the controls hold what the user has chosen and must not be overwritten.
    // Without an edit, a missing key means there is no current batch, and the method is cleared.
    if (dataset()->isEditing() || key.isNull() || !key.isValid()) {
        if (!dataset()->isEditing())
            cbxMetodo->setCurrentIndex(-1);
        return;
    }
    // findData gives -1 for a method that is not in the list, which leaves the box without a
    // choice.
    cbxMetodo->setCurrentIndex(cbxMetodo->findData(dataset()->value(QStringLiteral("id_tipo_metodo_exame")).toInt()));
    // Cleared first because the loop below only adds marks; otherwise the districts of the batch
    // shown before would stay checked.
    checkAll(clbDistrito, false);
    dtpValidade->setDateTime(db::toDateTime(dataset()->value(QStringLiteral("Data_validade"))));
    // A stored 3000 is compared as "3" and checks the item whose text starts with 3; a stored 0
    // checks the item that starts with 0. Item texts must therefore begin with that digit and
    // cannot be empty.
    try {
        // A district item matches by its first digit (0 and 1000..9000).
        for (int d : LotesExame(shell::shellDb()).distritos(key.toInt()))
            for (int i = 0; i < clbDistrito->count(); ++i)
                if (clbDistrito->item(i)->text().at(0) == QString::number(d).at(0))
                    clbDistrito->item(i)->setCheckState(Qt::Checked);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Starts from an empty result, so batches listed before leave the grid. If that query fails
// nothing is changed and no edit begins.
void TfrmLoteExame::Novo()
{
    if (!openSql(kVazia))
        return;
    dataset()->append();
    // Method and districts are reset by hand, since loteMudou leaves them alone once the new
    // record is being edited.
    checkAll(clbDistrito, false);
    cbxMetodo->setCurrentIndex(-1);
    cbxLiberacao->setCurrentIndex(-1);
    clbDistrito->setEnabled(true);
    loadFields();
}

// Does nothing when there is no record to change or an edit is already running, so a second click
// cannot restart the edit.
void TfrmLoteExame::Alterar()
{
    if (!dataset()->isOpen() || dataset()->isEditing() || dataset()->isEmpty())
        return;
    dataset()->edit();
    clbDistrito->setEnabled(true);
}

// The edit is dropped in memory only; nothing had been written, so the database needs no undo.
void TfrmLoteExame::Cancelar()
{
    dataset()->cancel();
    clbDistrito->setEnabled(false);
}

// The district list is locked before the query, so it stays locked even if the reload fails.
void TfrmLoteExame::Atualizar()
{
    clbDistrito->setEnabled(false);
    openSql(kLista);
}

// Checks the required fields, moves the unbound controls into the dataset, then writes and
// commits. Each early return leaves the edit open, so the user can correct the values and save
// again.
void TfrmLoteExame::Gravar()
{
    if (!dataset()->isEditing())
        return;
    // Only the first missing field is reported. Blanks alone count as missing; release state and
    // districts are not required.
    QString message;
    if (cbxMetodo->currentIndex() < 0)
        message = QStringLiteral("Falta selecionar o método de exame.");
    else if (dbeNumero->text().trimmed().isEmpty())
        message = QStringLiteral("Falta informar o lote.");
    else if (dbeLicenca->text().trimmed().isEmpty())
        message = QStringLiteral("Falta informar a licença.");
    else if (dbeFabricante->text().trimmed().isEmpty())
        message = QStringLiteral("Falta informar o fabricante.");
    if (!message.isEmpty()) {
        ui::dialogs().information(message, {}, this);
        return;
    }
    // Kept from before the save, because the date check, the stamps and the error handler all
    // depend on whether the batch is new.
    const bool inserting = dataset()->state() == shell::CachedDataset::Insert;
    const QSqlDatabase db = shell::shellDb();
    try {
        // Only a new batch is held to this check. An existing one may already have expired and can
        // still have its other fields changed.
        if (inserting && antesDeAgora())
            return;
        // Copies the bound fields into the dataset. A false answer stops the save before anything
        // is written.
        if (!storeFields())
            return;
        const QDateTime now = db::serverNow(db);
        dataset()->setValue(QStringLiteral("id_tipo_metodo_exame"), cbxMetodo->currentData().toInt());
        if (inserting) {
            // A new batch keeps the day alone: 15/08/2030 14:30 in the field is stored as
            // 15/08/2030 00:00.
            dataset()->setValue(QStringLiteral("Data_validade"), QDateTime(dtpValidade->date(), QTime(0, 0)));
            dataset()->setValue(QStringLiteral("Inserido_em"), now);
            dataset()->setValue(QStringLiteral("Inserido_por"), shell::ctx::cdauxsan());
        } else {
            dataset()->setValue(QStringLiteral("Data_validade"), dtpValidade->dateTime());
            // Only the change stamp is set here; the values of who inserted the batch and when are
            // left as they were.
            dataset()->setValue(QStringLiteral("Modificado_em"), now);
            dataset()->setValue(QStringLiteral("Modificado_por"), shell::ctx::cdauxsan());
        }
        // The district number is taken from the item's text and not from its row, so reordering
        // the items does no harm. With nothing checked the list is empty, and the save removes all
        // links of the batch.
        QList<int> districts;
        for (int row : checkedRows(clbDistrito))
            districts << LabRules::districtOfItem(clbDistrito->item(row)->text());
        // For a new batch this call puts a key into the dataset before the transaction ends. If
        // the save fails, the handler below empties that key again, so the record does not carry
        // the number of a row that was never written.
        LotesExame(db).gravar(*dataset(), districts);
    } catch (const db::DbError &e) {
        // Rolled back: the batch stays in its edit, nothing written.
        if (inserting)
            dataset()->setValue(QStringLiteral("Id_lote_exame"), QVariant());
        ui::showDbError(e, this);
        return;
    }
    // Reached only after the transaction has succeeded. Done earlier, a failed save would leave
    // the screen showing values the database does not have.
    dataset()->commitPending();
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
    clbDistrito->setEnabled(false);
}

// Looks for uses of the batch first, so the user is asked to confirm only a deletion that can go
// ahead.
void TfrmLoteExame::Excluir()
{
    if (dataset()->isEmpty())
        return;
    // Key and number are both needed: the key for exams and for the delete, the number for samples
    // and for the messages.
    const int lote = dataset()->value(QStringLiteral("Id_lote_exame")).toInt();
    const QString numero = dbeNumero->text().trimmed();
    const LotesExame lotes(shell::shellDb());
    try {
        const QString block = lotes.bloqueioExclusao(lote, numero);
        if (!block.isEmpty()) {
            ui::dialogs().information(block, {}, this);
            return;
        }
        // Any answer other than yes leaves the batch as it is.
        if (ui::dialogs().confirm(QStringLiteral("Você esta preste a excluir definitivamente o lote ") + numero
                                  + QStringLiteral("\r deseje continuar?"))
            != ui::Yes)
            return;
        lotes.excluir(lote);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Both failure and refusal return earlier, so the list is read again only when a batch has
    // really been deleted.
    reload();
}

// Runs the dialog to its end, then reads tag, which the dialog's OK sets to the key of the chosen
// batch. Closing the dialog another way leaves tag alone and the current result stays.
void TfrmLoteExame::Pesquisar()
{
    TfrmLoteExamePesquisa search(this, this);
    ui::execModal(search);
    if (tag != 0) {
        try {
            // Opens the chosen batch alone. The change of record then makes loteMudou fill in
            // method, date and districts.
            dataset()->open(QStringLiteral("SELECT * FROM lote_exame WHERE Id_lote_exame = :l"),
                            {{QStringLiteral("l"), tag}});
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    // Reset even after an error. A key left here would be opened again the next time the search is
    // closed without a choice.
    tag = 0;
}

// The report gets only the connection, not the record or search result on screen. It is built
// inside the try block, so a database error while building or previewing it is shown like the
// others.
void TfrmLoteExame::Imprimir()
{
    try {
        TfrmLoteExameRealatorio rel(shell::shellDb());
        rel.QuickRep1().preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// ----------------------------------------------------------------- search

TfrmLoteExamePesquisa::TfrmLoteExamePesquisa(TfrmLoteExame *caller, QWidget *parent)
    : QDialog(parent), m_caller(caller)
{
    // The whole list is loaded at once at the end, so the user can pick a batch without typing a
    // search.
    setObjectName(QStringLiteral("frmLoteExamePesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa lote."));
    resize(640, 400);
    // This dataset is only opened and read, never edited or saved. The column metodo is not part
    // of the batch table; it comes from the join in the two queries.
    qryPesquisa = new shell::CachedDataset(QStringLiteral("lote_exame"), QStringLiteral("Id_lote_exame"), {}, this);
    qryPesquisa->setGridColumns({{QStringLiteral("Numero_lote"), QStringLiteral("Nº Lote")},
                                 {QStringLiteral("Data_validade"), QStringLiteral("Dt Valid.")},
                                 {QStringLiteral("Nome_fabricante"), QStringLiteral("Fabricante")},
                                 {QStringLiteral("Numero_licenca"), QStringLiteral("Nº Licença")},
                                 {QStringLiteral("metodo"), QStringLiteral("Método")}});
    qryPesquisa->setDateColumns({QStringLiteral("Data_validade")});
    cbxSelecione = new QComboBox(this);
    cbxSelecione->setObjectName(QStringLiteral("cbxSelecione"));
    // The position of each item picks the column in Localizar, so both lists must keep the same
    // order and length.
    cbxSelecione->addItems({QStringLiteral("Número do lote."), QStringLiteral("Método."), QStringLiteral("Número licença."),
                            QStringLiteral("Fabricante.")});
    cbxSelecione->setCurrentIndex(-1);
    edtTexto = new QLineEdit(this);
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    btnLocalizar = new QPushButton(QStringLiteral("Localizar"), this);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    dbgPesquisa = ui::datasetGrid(this, QStringLiteral("dbgPesquisa"), qryPesquisa);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Selecione:"), this));
    top->addWidget(cbxSelecione);
    top->addWidget(new QLabel(QStringLiteral("Texto:"), this));
    top->addWidget(edtTexto, 1);
    top->addWidget(btnLocalizar);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgPesquisa, 1);
    layout->addLayout(bottom);

    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmLoteExamePesquisa::Localizar);
    connect(btnOK, &QPushButton::clicked, this, &TfrmLoteExamePesquisa::OK);
    // A double click on a row takes it just as the OK button does.
    connect(dbgPesquisa, &QTableView::doubleClicked, this, &TfrmLoteExamePesquisa::OK);
    try {
        qryPesquisa->open(QStringLiteral("SELECT l.*, m.nome AS metodo FROM lote_exame l LEFT JOIN tipo_metodo_exame m"
                                         " ON m.id_tipo_metodo_exame = l.id_tipo_metodo_exame ORDER BY l.Id_lote_exame"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Replaces the result with the batches whose chosen column equals the text. The match is on the
// whole value: part of a manufacturer's name finds nothing unless it is the full entry.
void TfrmLoteExamePesquisa::Localizar()
{
    // One column per item of cbxSelecione, in the same order: index 1, the method, gives "m.nome =
    // :t". Only these fixed names are joined into the SQL, while the typed text goes in as a bound
    // value.
    static const char *const columns[] = {"l.Numero_lote", "m.nome", "l.Numero_licenca", "l.Nome_fabricante"};
    // Without a choice the index is -1, which must not reach the array.
    if (cbxSelecione->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falte selecionar um item da pesquisa."), {}, this);
        return;
    }
    const QString text = edtTexto->text().trimmed();
    if (text.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Falta digitar o texto a ser pesquisado."), {}, this);
        return;
    }
    try {
        qryPesquisa->open(QStringLiteral("SELECT l.*, m.nome AS metodo FROM lote_exame l LEFT JOIN tipo_metodo_exame m"
                                         " ON m.id_tipo_metodo_exame = l.id_tipo_metodo_exame WHERE ")
                              + QLatin1String(columns[cbxSelecione->currentIndex()])
                              + QStringLiteral(" = :t ORDER BY l.Id_lote_exame"),
                          {{QStringLiteral("t"), text}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The title carries the number found, so it is set back when nothing matches; otherwise the
    // count of the search before would remain. An empty result also makes OK hand back 0.
    if (qryPesquisa->isEmpty()) {
        setWindowTitle(QStringLiteral("Pesquisa lote."));
        ui::dialogs().information(QStringLiteral("Nenhum registro encontrado!"), {}, this);
    } else {
        setWindowTitle(QStringLiteral("Pesquisa lote. - ") + QString::number(qryPesquisa->recordCount())
                       + QStringLiteral(" registro(s) encontrado(s)."));
    }
}

// Writes the key straight into the calling screen before the dialog closes, so the screen must
// outlive it. With no rows it hands back 0, which Pesquisar takes as nothing chosen.
void TfrmLoteExamePesquisa::OK()
{
    m_caller->tag = qryPesquisa->isEmpty() ? 0 : qryPesquisa->value(QStringLiteral("Id_lote_exame")).toInt();
    accept();
}

} // namespace murva::laboratory
