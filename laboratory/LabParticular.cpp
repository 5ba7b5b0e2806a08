/*
 * Lets the user browse, add and change the rows of one table, with a form tab for the current
 * record and a grid tab over the same dataset. The constructor builds actions, widgets and column
 * bindings; onFirstShow then loads the rows. Whenever the SQL is reopened, loadFields follows, so
 * that the widgets show the dataset's current row. Novo and Alterar start an edit, Gravar copies
 * the widgets into the dataset, writes it and reloads, and Canselar drops the edit and reloads.
 */
#include "laboratory/LabParticular.h"

#include "laboratory/ExParticularRegras.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/DatasetGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "shell/AddressLists.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/TextHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
using shell::S;
const char *kTodos = "select * from LabParticular order by CodLab";
// The condition is never true, so this gives the columns without rows. Novo opens it so that the
// appended record stands alone in the dataset.
const char *kNenhum = "select * from LabParticular where 1=2 ";
} // namespace

// The dataset is handed to the base with its table, its key column CodLab and its column names.
// The grid columns, the bindField calls and the setValue in Gravar use the same names, so a
// renamed column has to change in all these places.
TfrmLabParticular::TfrmLabParticular(QWidget *parent)
    : shell::TfrmRegistroBase(new shell::CachedDataset(S("LabParticular"), S("CodLab"),
                                                       {S("CodLab"), S("NomeLab"), S("CNPJ"), S("Bairro"),
                                                        S("tipoLogr"), S("desLogradouro"), S("numLogr"),
                                                        S("complemento"), S("cep"), S("cidade"), S("UF")}),
                              parent)
{
    setObjectName(S("frmLabParticular"));
    // The screen registration creates this form on the stack, so Qt must not delete it when it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    dataset()->setGridColumns({{S("CodLab"), S("Código")},
                               {S("NomeLab"), S("Nome")},
                               {S("CNPJ"), S("CNPJ")},
                               {S("tipoLogr"), S("Tipo")},
                               {S("desLogradouro"), S("Logradouro")},
                               {S("numLogr"), S("Nº")},
                               {S("complemento"), S("Complemento")},
                               {S("cep"), S("CEP")},
                               {S("cidade"), S("Cidade")},
                               {S("UF"), S("UF")}});

    actNovo = addToolAction(S("actNovo"), S("&Novo"), [this] { Novo(); });
    actAlterar = addToolAction(S("actAlterar"), S("&Alterar"), [this] { Alterar(); });
    // Deleting, searching, printing and help are not offered by this register.
    actDeletar = addToolAction(S("actDeletar"), S("&Deletar"), [] {});
    actAtualizar = addToolAction(S("actAtualizar"), S("&Atualizar"), [this] { Atualizar(); });
    actGravar = addToolAction(S("actGravar"), S("&Gravar"), [this] { Gravar(); });
    actCanselar = addToolAction(S("actCanselar"), S("&Canselar"), [this] { Canselar(); });
    actConsulta = addToolAction(S("actConsulta"), S("&Consulta"), [] {});
    actImprimir = addToolAction(S("actImprimir"), S("&Imprimir"), [] {});
    actAjuda = addToolAction(S("actAjuda"), S("&Ajuda"), [] {});
    actSair = addToolAction(S("actSair"), S("&Sair"), [this] { close(); });
    // The list goes by position, not by name: the null keeps the place between Alterar and
    // Atualizar, and Canselar comes before Gravar here, the reverse of the order in which they
    // were added above.
    shell::bindDataActions(*dataset(), {actNovo, actAlterar, nullptr, actAtualizar, actCanselar, actGravar});

    // Creates a line edit on the main tab; a maxLen of 0 leaves Qt's own default limit in place,
    // as for the code.
    auto edit = [this](const char *name, int maxLen) {
        auto *e = new QLineEdit(tabPrincipal);
        e->setObjectName(S(name));
        if (maxLen > 0)
            e->setMaxLength(maxLen);
        return e;
    };
    dbeCodLab = edit("dbeCodLab", 0);
    dbeNomeLab = edit("dbeNomeLab", 100);
    ui::makeUpperCase(dbeNomeLab);
    // 18 characters hold the 14 digits plus four punctuation marks, as in 00.000.000/0000-00.
    // Gravar reduces the text to its digits before writing.
    dbeCNPJ = edit("dbeCNPJ", 18);
    ExParticularRegras::aceitaDigitos(dbeCNPJ, 14);
    dblTipoLogr = new QComboBox(tabPrincipal);
    dblTipoLogr->setObjectName(S("dblTipoLogr"));
    dbeDesLogradouro = edit("dbeDesLogradouro", 60);
    dbeNumLogr = edit("dbeNumLogr", 9);
    ui::digitsOnly(dbeNumLogr, 9);
    dbeComplemento = edit("dbeComplemento", 10);
    dbeCep = edit("dbeCep", 9);
    dbeCidade = edit("dbeCidade", 60);
    cbxUF = new QComboBox(tabPrincipal);
    cbxUF->setObjectName(S("cbxUF"));
    for (const QString &uf : shell::estadosUF())
        cbxUF->addItem(uf, uf);
    // Adding the first item to an empty combo box makes it current, so the selection is cleared
    // again; otherwise the first state would appear chosen before a record is loaded.
    cbxUF->setCurrentIndex(-1);

    auto *dados = new QGroupBox(S("Dados do Laboratório"), tabPrincipal);
    dados->setObjectName(S("grpDadosLaboratorio"));
    auto *fd = new QFormLayout(dados);
    fd->addRow(S("Códogo"), dbeCodLab);
    fd->addRow(S("Nome "), dbeNomeLab);
    fd->addRow(S("CNPJ"), dbeCNPJ);
    auto *endereco = new QGroupBox(S("Endereço"), tabPrincipal);
    endereco->setObjectName(S("grpEndereco"));
    auto *fe = new QFormLayout(endereco);
    fe->addRow(S("Tipo Logradouro"), dblTipoLogr);
    fe->addRow(S("Logradouro"), dbeDesLogradouro);
    fe->addRow(S("Nº"), dbeNumLogr);
    fe->addRow(S("Complemento"), dbeComplemento);
    fe->addRow(S("CEP"), dbeCep);
    fe->addRow(S("Cidade"), dbeCidade);
    fe->addRow(S("UF"), cbxUF);
    auto *principal = new QVBoxLayout(tabPrincipal);
    principal->addWidget(dados);
    principal->addWidget(endereco);
    principal->addStretch();

    tabGeral = new QWidget(pgcPrincipal);
    tabGeral->setObjectName(S("tabGeral"));
    pgcPrincipal->addTab(tabGeral, S("Geral"));
    dbgGeral = ui::datasetGrid(tabGeral, S("dbgGeral"), dataset());
    auto *geral = new QVBoxLayout(tabGeral);
    geral->addWidget(dbgGeral, 1);
    geral->addWidget(criarNavegador(tabGeral));

    bindField(dbeCodLab, S("CodLab"));
    bindField(dbeNomeLab, S("NomeLab"));
    bindField(dbeCNPJ, S("CNPJ"));
    bindField(dblTipoLogr, S("tipoLogr"));
    bindField(dbeDesLogradouro, S("desLogradouro"));
    bindField(dbeNumLogr, S("numLogr"));
    bindField(dbeComplemento, S("complemento"));
    bindField(dbeCep, S("cep"));
    bindField(dbeCidade, S("cidade"));
    bindField(cbxUF, S("UF"));
    ui::EnterAsTab::install(this);
    resize(640, 460);
}

void TfrmLabParticular::onFirstShow()
{
    setWindowTitle(S("010 - Laboratório Particular"));
    // The street types are filled in before loadFields runs, so the combo box already has its
    // entries when the record's tipoLogr is put into it.
    shell::preencherTiposLogradouro(dblTipoLogr, shell::shellDb());
    openSql(S(kTodos));
    loadFields();
}

void TfrmLabParticular::Novo()
{
    // When the empty query can't be opened, the method stops before appending, and neither the tab
    // nor the focus changes.
    if (!openSql(S(kNenhum)))
        return;
    dataset()->append();
    // The widgets still hold the previous laboratory's values, so they are reloaded from the
    // appended row.
    loadFields();
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    dbeNomeLab->setFocus();
}

void TfrmLabParticular::Alterar()
{
    // With no current row there is nothing to edit. Otherwise the row stays the same, so no
    // loadFields is needed here.
    if (dataset()->isEmpty())
        return;
    dataset()->edit();
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    dbeNomeLab->setFocus();
}

void TfrmLabParticular::Atualizar()
{
    // The pending edit is dropped first, and the rows are then read again from the table.
    dataset()->cancel();
    openSql(S(kTodos));
    loadFields();
}

void TfrmLabParticular::Canselar()
{
    // A full reload is needed, not just a cancel: after Novo the dataset was opened with kNenhum,
    // and the list has to come back.
    Atualizar();
}

void TfrmLabParticular::Gravar()
{
    if (!dataset()->isEditing())
        return;
    // When the fields can't be stored, nothing is written and the user stays on the record.
    if (!storeFields())
        return;
    // The CNPJ typed with its punctuation is kept as its digits, which fit
    // the column; the postal code is kept as typed ("30130-010" fits).
    const QString digitos = ExParticularRegras::soDigitos(dbeCNPJ->text());
    // This has to come after storeFields, which works from the bound widget and its punctuated
    // text. A CNPJ without digits is stored as null, not as an empty string.
    dataset()->setValue(S("CNPJ"), digitos.isEmpty() ? QVariant() : QVariant(digitos));
    // One transaction; the new laboratory takes the largest code + 1. A
    // failure leaves the laboratory pending on the screen.
    if (!shell::gravarRegistro(*dataset(), shell::shellDb(), this))
        return;
    const bool mais = ui::dialogs().confirm(S("Deseja continuar cadastrando mais laboratório?"), ui::Yes | ui::No,
                                            ui::Yes, {}, this)
                      == ui::Yes;
    // The full list is read again whatever the answer was, since after Novo the dataset held just
    // the new record. On Yes, Novo then empties it once more for the next laboratory.
    openSql(S(kTodos));
    loadFields();
    if (mais)
        Novo();
}

} // namespace murva::laboratory
