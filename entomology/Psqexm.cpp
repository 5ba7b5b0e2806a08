/*
 * Keeps the examination results of the tubes collected at a surveyed property, together with the
 * address stored for a property with positive tubes. ExamesPesquisa reads and writes the tables:
 * each write changes one tube in QE701004 and settles the address row in QE701005 within the same
 * db::save call. TfrmPsqexm is the entry form, where leaving the activity, sample and tube fields
 * in turn checks each key and loads what depends on it. okClick() then validates, writes according
 * to the mode and prepares the fields for the next entry. m_enderecoRemovido carries back to it
 * whether the write took the address away.
 */
#include "entomology/Psqexm.h"
#include "platform/system/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace murva::entomology {

using shell::TDBLookUpEdit;

// ------------------------------------------------------------ the writes

namespace {
// The three numbers that identify a property, under the bind names kImovel uses. Tube and address
// rows both hang on this key.
QVariantMap chaveImovel(const TuboPesquisa &t)
{
    return {{QStringLiteral("pnridepes"), t.pesquisa},
            {QStringLiteral("pnrideati"), t.boletim},
            {QStringLiteral("pnrideamo"), t.sequencia}};
}

// One set of binds for insert and update, so both statements must use these names.
QVariantMap valoresTubo(const TuboPesquisa &t)
{
    QVariantMap v = chaveImovel(t);
    v.insert(QStringLiteral("pnrideexa"), t.etiqueta);
    v.insert(QStringLiteral("pnridedep"), t.deposito);
    v.insert(QStringLiteral("pnrlarexa"), t.larvas);
    // Insert and update both store 0 as the location; the form's "Local" box is disabled and its
    // choice is not passed on.
    v.insert(QStringLiteral("pidlocexa"), 0);
    v.insert(QStringLiteral("pnraegexa"), t.aegypti);
    v.insert(QStringLiteral("pnralbexa"), t.albopictus);
    v.insert(QStringLiteral("pnroutexa"), t.outros);
    return v;
}

// Starts with a space and "where", so it can be appended to a statement and extended with " and
// ...". Every use needs the binds from chaveImovel().
const QString kImovel = QStringLiteral(" where nridepes = :pnridepes and nrideati = :pnrideati and nrideamo = :pnrideamo");

// Returns an empty map when no row matches; callers test isEmpty() to tell a missing record.
QVariantMap primeira(const QSqlDatabase &db, const QString &sql, const QVariantMap &v)
{
    db::Query q(db, sql);
    q.bind(v).exec();
    const QList<QVariantMap> rows = q.rows();
    return rows.isEmpty() ? QVariantMap() : rows.first();
}
} // namespace

// The label is looked up within one property, so a tube with the same label at another property is
// not found.
QVariantMap ExamesPesquisa::leTubo(int pesquisa, int boletim, int sequencia, qint64 etiqueta) const
{
    TuboPesquisa t{pesquisa, boletim, sequencia, etiqueta};
    QVariantMap v = chaveImovel(t);
    v.insert(QStringLiteral("pnrideexa"), etiqueta);
    return primeira(m_db, QStringLiteral("select * from QE701004") + kImovel + QStringLiteral(" and nrideexa = :pnrideexa"),
                    v);
}

QVariantMap ExamesPesquisa::leEndereco(int pesquisa, int boletim, int sequencia) const
{
    return primeira(m_db, QStringLiteral("select * from QE701005") + kImovel,
                    chaveImovel({pesquisa, boletim, sequencia}));
}

// Brings the address row into line with the property's tubes. A given address is inserted or
// updated and the result is false. Without one, the row stays while any tube is positive;
// otherwise it is deleted and the result is true. It reads the tubes from the table, so callers
// must write the tube first.
bool ExamesPesquisa::gravaEnderecoPositivo(const TuboPesquisa &t, const std::optional<EnderecoPositivo> &e) const
{
    QVariantMap v = chaveImovel(t);
    if (e) {
        v.insert(QStringLiteral("pnridelog"), e->logradouro);
        v.insert(QStringLiteral("pnrendenp"), e->numero);
        // The form already limits the typing; cutting here keeps the column's limit for any other
        // caller.
        v.insert(QStringLiteral("pdscomenp"), e->complemento.left(15));
        // One address row per property: an existing one is updated, so a second positive tube
        // doesn't add another.
        if (leEndereco(t.pesquisa, t.boletim, t.sequencia).isEmpty())
            db::execute(m_db,
                        QStringLiteral("insert into qe701005 (nridepes,nrideati,nrideamo,nridelog,nrendenp,dscomenp)"
                                       " values (:pnridepes,:pnrideati,:pnrideamo,:pnridelog,:pnrendenp,:pdscomenp)"),
                        v);
        else
            db::execute(m_db,
                        QStringLiteral("update QE701005 set nridelog=:pnridelog,nrendenp=:pnrendenp,dscomenp=:pdscomenp")
                            + kImovel,
                        v);
        return false;
    }
    // Any of the three counts above 0 in any tube of the property is enough. The query returns a 1
    // or no row at all, and a valid value therefore means a positive tube remains.
    const bool positivo = db::scalar(m_db,
                                     QStringLiteral("select 1 from QE701004") + kImovel
                                         + QStringLiteral(" and ( nraegexa > 0 or nralbexa > 0 or nroutexa > 0 ) limit 1"),
                                     v)
                              .isValid();
    if (positivo)
        return false;
    // True is returned even if there was no address row to delete.
    db::execute(m_db, QStringLiteral("delete from qe701005") + kImovel, v);
    return true;
}

// Tube and address are written in one db::save call, whose result is the lambda's. True would mean
// that the address was removed; with or without an address, an insert returns false.
bool ExamesPesquisa::inclui(const TuboPesquisa &tubo, const std::optional<EnderecoPositivo> &endereco) const
{
    return db::save(m_db, "ExamesPesquisa::inclui", [&] {
        db::execute(m_db,
                    QStringLiteral("insert into QE701004 (nridepes,nrideati,nrideamo,nrideexa,nridedep,"
                                   "nrlarexa,idlocexa,nraegexa,nralbexa,nroutexa) values (:pnridepes,:pnrideati,"
                                   ":pnrideamo,:pnrideexa,:pnridedep,:pnrlarexa,:pidlocexa,:pnraegexa,:pnralbexa,"
                                   ":pnroutexa)"),
                    valoresTubo(tubo));
        // On a new tube the address is written only when it is offered.
        const bool removido = endereco ? gravaEnderecoPositivo(tubo, endereco) : false;
        return removido;
    });
}

// Unlike inclui(), the address is settled even when none is given. If the property's only tube
// goes from 3 aegypti to 0, no positive tube is left, so the address row is deleted and true comes
// back. The label is part of the condition and can't be changed here.
bool ExamesPesquisa::altera(const TuboPesquisa &tubo, const std::optional<EnderecoPositivo> &endereco) const
{
    return db::save(m_db, "ExamesPesquisa::altera", [&] {
        db::execute(m_db,
                    QStringLiteral("update QE701004 set nridedep=:pnridedep,nrlarexa=:pnrlarexa,idlocexa=:pidlocexa,"
                                   "nraegexa=:pnraegexa,nralbexa=:pnralbexa,nroutexa=:pnroutexa")
                        + kImovel + QStringLiteral(" and nrideexa=:pnrideexa"),
                    valoresTubo(tubo));
        const bool removido = gravaEnderecoPositivo(tubo, endereco);
        return removido;
    });
}

// The tube is deleted before the address is looked at; in the reverse order a positive tube would
// still be found and keep the address.
bool ExamesPesquisa::exclui(const TuboPesquisa &tubo) const
{
    return db::save(m_db, "ExamesPesquisa::exclui", [&] {
        QVariantMap v = chaveImovel(tubo);
        v.insert(QStringLiteral("pnrideexa"), tubo.etiqueta);
        db::execute(m_db, QStringLiteral("delete from QE701004") + kImovel + QStringLiteral(" and nrideexa=:pnrideexa"), v);
        // A deleted tube never writes the address: the last positive one takes
        // it away, whatever the address fields show.
        const bool removido = gravaEnderecoPositivo(tubo, std::nullopt);
        return removido;
    });
}

// ------------------------------------------------------------ the screen

namespace {
shell::TfrmCadastroPadrao::Configuracao configuracaoPsqexm()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    return c;
}

QLineEdit *edit(const QString &nome, QWidget *parent, int largura = 80)
{
    auto *e = new QLineEdit(parent);
    // The name is needed beyond styling or lookup by hand: the lookups find their code field by
    // it, as with EditName below.
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    return e;
}

// Puts the widgets side by side in one form row. The layout makes them children of the new widget,
// and the stretch keeps them to the left.
QWidget *linha(const QList<QWidget *> &ws, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : ws)
        l->addWidget(x);
    l->addStretch();
    return w;
}

// Tests only that the text parses as a whole number: "12" passes, an empty text and "1,5" fail.
bool inteiro(const QString &texto)
{
    bool ok = false;
    texto.trimmed().toLongLong(&ok);
    return ok;
}
} // namespace

TfrmPsqexm::TfrmPsqexm(QWidget *parent, QSqlDatabase db, const QString &zsci)
    : TfrmCadastroPadrao(configuracaoPsqexm(), parent, db)
{
    setObjectName(QStringLiteral("frmPsqexm"));
    setWindowTitle(QStringLiteral("QE701110   -   Pesquisa - Resultado de Exames"));
    // Shared pointer to the open form; the destructor clears it.
    frmPsqexm = this;

    layCampos->addWidget(criaGrupoPesquisa(this));
    layCampos->addWidget(criaGrupoBoletim(this, this->db().connectionName()));
    for (QWidget *w : camposCabecalho())
        w->setEnabled(false);

    auto *ativ = new QGroupBox(QStringLiteral("Atividade de campo "), this);
    edtNrideamo = edit(QStringLiteral("edtNrideamo"), ativ);
    edtNridequa = edit(QStringLiteral("edtNridequa"), ativ);
    cbxTpuniamo = new QComboBox(ativ);
    cbxTpuniamo->setObjectName(QStringLiteral("cbxTpuniamo"));
    cbxTpuniamo->addItems({QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("TB"), QStringLiteral("PE"),
                           QStringLiteral("Out")});
    // Nothing is selected until a property is loaded. Block and unit type are shown from the
    // property's record and are not typed here.
    cbxTpuniamo->setCurrentIndex(-1);
    edtNridequa->setEnabled(false);
    cbxTpuniamo->setEnabled(false);
    auto *fa = new QHBoxLayout(ativ);
    fa->addWidget(new QLabel(QStringLiteral("Seq.:"), ativ));
    fa->addWidget(edtNrideamo);
    fa->addWidget(new QLabel(QStringLiteral("Nº do Quarteirão:"), ativ));
    fa->addWidget(edtNridequa);
    fa->addWidget(new QLabel(QStringLiteral("Tipo Unid. Inspec.:"), ativ));
    fa->addWidget(cbxTpuniamo);
    fa->addStretch();

    auto *coleta = new QGroupBox(QStringLiteral("Coleta"), this);
    edtNrideexa = edit(QStringLiteral("edtNrideexa"), coleta);
    edtNridedep = edit(QStringLiteral("edtNridedep"), coleta, 60);
    dleDsidedep = new TDBLookUpEdit(coleta);
    dleDsidedep->setObjectName(QStringLiteral("dleDsidedep"));
    dleDsidedep->setMinimumWidth(240);
    edtNrlarexa = edit(QStringLiteral("edtNrlarexa"), coleta);
    cbxIdlocexa = new QComboBox(coleta);
    cbxIdlocexa->setObjectName(QStringLiteral("cbxIdlocexa"));
    cbxIdlocexa->addItems({QStringLiteral("1 - Dentro da Construção"), QStringLiteral("2 - Fora da Construção")});
    cbxIdlocexa->setCurrentIndex(-1);
    cbxIdlocexa->setEnabled(false);
    auto *fc = new QFormLayout(coleta);
    fc->addRow(QStringLiteral("Nº Tubito:"), edtNrideexa);
    fc->addRow(QStringLiteral("Depósito:"), linha({edtNridedep, dleDsidedep}, coleta));
    fc->addRow(QStringLiteral("Nº  Larvas:"), edtNrlarexa);
    fc->addRow(QStringLiteral("Local:"), cbxIdlocexa);

    auto *resultado = new QGroupBox(QStringLiteral("Resultado"), this);
    edtNraegexa = edit(QStringLiteral("edtNraegexa"), resultado);
    edtNralbexa = edit(QStringLiteral("edtNralbexa"), resultado);
    edtNroutexa = edit(QStringLiteral("edtNroutexa"), resultado);
    auto *fr = new QFormLayout(resultado);
    fr->addRow(QStringLiteral("Aedes aegypti:"), edtNraegexa);
    fr->addRow(QStringLiteral("Aedes albopictus:"), edtNralbexa);
    fr->addRow(QStringLiteral("Outros:"), edtNroutexa);

    auto *endereco = new QGroupBox(QStringLiteral("Endereço do Imóvel"), this);
    edtNridelog = edit(QStringLiteral("edtNridelog"), endereco);
    dleDsIdelog = new TDBLookUpEdit(endereco);
    dleDsIdelog->setObjectName(QStringLiteral("dleDsIdelog"));
    dleDsIdelog->setMinimumWidth(300);
    edtNrendenp = edit(QStringLiteral("edtNrendenp"), endereco);
    edtDscomenp = edit(QStringLiteral("edtDscomenp"), endereco, 160);
    // The column holds 15 characters.
    edtDscomenp->setMaxLength(15);
    bitLograd = new QPushButton(QStringLiteral("Outro Lograd."), endereco);
    bitLograd->setObjectName(QStringLiteral("bitLograd"));
    auto *fe = new QFormLayout(endereco);
    fe->addRow(QStringLiteral("Logradouro:"), linha({edtNridelog, dleDsIdelog, bitLograd}, endereco));
    fe->addRow(QStringLiteral("Número:"), linha({edtNrendenp, new QLabel(QStringLiteral("Complemento:"), endereco),
                                                 edtDscomenp},
                                                endereco));

    auto *meio = new QHBoxLayout;
    meio->addWidget(coleta);
    meio->addWidget(resultado);
    layCampos->addWidget(ativ);
    layCampos->addLayout(meio);
    layCampos->addWidget(endereco);

    // The deposit is searched by its description and returns its number to the field named in
    // EditName.
    dleDsidedep->setDataBaseName(this->db().connectionName());
    dleDsidedep->setTableName(QStringLiteral("dbo.qe701020"));
    dleDsidedep->setLookUpField(QStringLiteral("dsidedep"));
    dleDsidedep->setListFields({QStringLiteral("dsidedep"), QStringLiteral("nridedep")});
    dleDsidedep->setReturnField(QStringLiteral("nridedep"));
    dleDsidedep->setSortField(QStringLiteral("dsidedep"));
    dleDsidedep->EditName = QStringLiteral("edtNridedep");
    // The lookup gets the address of BuscaSemBairro, so bitLogradClick() can change the search by
    // setting the flag just before the window opens.
    LookupLogradouro::configura(dleDsIdelog, zsci, QStringLiteral("edtNridelog"), LookupLogradouro::PorTrecho,
                                &BuscaSemBairro);

    // All entry fields start disabled. The casts give the braced list a single element type,
    // without which the loop could not deduce one from the mixed pointers.
    for (QWidget *w : {static_cast<QWidget *>(edtNridelog), static_cast<QWidget *>(dleDsIdelog),
                       static_cast<QWidget *>(edtNrendenp), static_cast<QWidget *>(edtDscomenp),
                       static_cast<QWidget *>(bitLograd), static_cast<QWidget *>(edtNrideexa),
                       static_cast<QWidget *>(edtNridedep), static_cast<QWidget *>(dleDsidedep),
                       static_cast<QWidget *>(edtNrlarexa), static_cast<QWidget *>(edtNraegexa),
                       static_cast<QWidget *>(edtNralbexa), static_cast<QWidget *>(edtNroutexa),
                       static_cast<QWidget *>(edtNrideamo)})
        w->setEnabled(false);
    edtNrideati->setEnabled(false);
    // Zero rather than blank, so that leaving an untouched count passes the whole number check.
    for (QLineEdit *e : {edtNraegexa, edtNralbexa, edtNroutexa})
        e->setText(QStringLiteral("0"));

    navegacao({edtNrideati, edtNrideamo, edtNrideexa, edtNridedep, edtNrlarexa, edtNraegexa, edtNralbexa,
               edtNroutexa, edtNridelog, edtNrendenp, edtDscomenp});
    aoSair(edtNrideati, [this] { edtNrideatiExit(); });
    aoSair(edtNrideamo, [this] { edtNrideamoExit(); });
    aoSair(edtNrideexa, [this] { edtNrideexaExit(); });
    aoSair(edtNraegexa, [this] { edtNraegexaExit(); });
    aoSair(edtNralbexa, [this] { contagemExit(edtNralbexa); });
    aoSair(edtNroutexa, [this] { contagemExit(edtNroutexa); });
    // Typing a code and leaving the field brings up its description; a blank code starts no
    // search.
    aoSair(edtNridedep, [this] {
        if (!saidaIsenta() && !edtNridedep->text().trimmed().isEmpty())
            dleDsidedep->SearchByReturnField();
    });
    aoSair(edtNridelog, [this] {
        if (!saidaIsenta() && !edtNridelog->text().trimmed().isEmpty())
            dleDsIdelog->SearchByReturnField();
    });
    connect(bitLograd, &QPushButton::clicked, this, &TfrmPsqexm::bitLogradClick);
    // okClick() does the whole confirmation for this form. If the base handler stayed connected,
    // one click would run both.
    disconnect(bitAtualizar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitAtualizarClick);
    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmPsqexm::okClick);

    // Opens on the last property typed on the field activity.
    if (!gBolNrideati.isEmpty()) {
        mostraContexto();
        edtNrideamo->setText(gBolNrideamo);
        edtNridequa->setText(gBolQuarteirao);
        // findText() gives -1 for a type not in the list, which leaves the box blank.
        cbxTpuniamo->setCurrentIndex(cbxTpuniamo->findText(gBolTpuniamo));
    }
}

TfrmPsqexm::~TfrmPsqexm()
{
    // Cleared only if it still points to this form, so that closing an older one doesn't drop the
    // pointer to a newer one.
    if (frmPsqexm == this)
        frmPsqexm = nullptr;
}

// Insert ('i') and change ('a') need every tube field, the other modes just the key. The address
// fields are left out because the aegypti count decides about them, in edtNraegexaExit().
QList<QWidget *> TfrmPsqexm::camposDoModo(QChar modo) const
{
    if (modo == QLatin1Char('i') || modo == QLatin1Char('a'))
        return {edtNrideati, edtNrideamo, edtNrideexa, edtNridedep, dleDsidedep, edtNrlarexa,
                edtNraegexa, edtNralbexa, edtNroutexa};
    return {edtNrideati, edtNrideamo, edtNrideexa};
}

QList<QWidget *> TfrmPsqexm::camposDesabilitados() const
{
    // After Finalizar the typed fields stay enabled.
    return {edtNridepes};
}

// Activity and sample keep their values, so the next tube of the same property can be typed at
// once. The address isn't touched either; limpaEndereco() clears it where that is wanted.
void TfrmPsqexm::limpaCampos()
{
    limpa({edtNrideexa, edtNridedep, dleDsidedep, edtNrlarexa});
    for (QLineEdit *e : {edtNraegexa, edtNralbexa, edtNroutexa})
        e->setText(QStringLiteral("0"));
}

void TfrmPsqexm::limpaEndereco()
{
    limpa({edtNridelog, dleDsIdelog, edtNrendenp, edtDscomenp});
}

// The enabled state is more than appearance: ValidaCampos() checks the address fields only when
// they are enabled, and endereco() returns an address only then.
void TfrmPsqexm::habilitaEndereco(bool sim)
{
    for (QWidget *w : {static_cast<QWidget *>(edtNridelog), static_cast<QWidget *>(dleDsIdelog),
                       static_cast<QWidget *>(edtNrendenp), static_cast<QWidget *>(edtDscomenp),
                       static_cast<QWidget *>(bitLograd)})
        w->setEnabled(sim);
}

// Accepts only an activity that exists, shows it and moves on to the sample. Blank, malformed and
// unknown numbers put the focus back on the field.
void TfrmPsqexm::edtNrideatiExit()
{
    if (saidaIsenta())
        return;
    const QString texto = edtNrideati->text().trimmed();
    if (texto.isEmpty()) {
        edtNrideati->setFocus();
        ui::dialogs().plain(QStringLiteral("Número da Atividade Inválida"), {}, this);
        return;
    }
    qint64 numero = 0;
    if (!chaveInteira(texto, &numero)) {
        edtNrideati->setFocus();
        return;
    }
    QVariantMap boletim;
    if (!executa([&] { boletim = leBoletim(db(), numero); }))
        return;
    if (boletim.isEmpty()) {
        edtNrideati->setFocus();
        ui::dialogs().plain(QStringLiteral("Número da Atividade não Cadastrada"), {}, this);
        return;
    }
    if (executa([&] { mostraBoletim(db(), boletim); }))
        edtNrideamo->setFocus();
}

void TfrmPsqexm::edtNrideamoExit()
{
    // Going back to the activity field is allowed without a valid sample; otherwise the user could
    // not correct the activity.
    if (saidaIsenta() || QApplication::focusWidget() == edtNrideati)
        return;
    const QString texto = edtNrideamo->text().trimmed();
    // Puts the focus back before showing the message, so the user returns to the field to be
    // corrected.
    const auto recusaImovel = [this](const QString &m) {
        edtNrideamo->setFocus();
        ui::dialogs().plain(m, {}, this);
    };
    if (texto.isEmpty())
        return recusaImovel(QStringLiteral("Número da Amostra Inválida"));
    QVariantMap imovel, endereco;
    // Conversions and reads share one executa() call; if it returns false, nothing on the screen
    // has been changed yet and the focus goes back. The survey number comes from gNridepes, not
    // from a field here.
    const bool lido = executa([&] {
        const int pes = converteInteiro(gNridepes), ati = converteInteiro(edtNrideati->text()),
                  amo = converteInteiro(texto);
        imovel = primeira(db(), QStringLiteral("select * from QE701003") + kImovel,
                          {{QStringLiteral("pnridepes"), pes}, {QStringLiteral("pnrideati"), ati},
                           {QStringLiteral("pnrideamo"), amo}});
        if (!imovel.isEmpty())
            endereco = ExamesPesquisa(db()).leEndereco(pes, ati, amo);
    });
    if (!lido) {
        edtNrideamo->setFocus();
        return;
    }
    if (imovel.isEmpty())
        return recusaImovel(QStringLiteral("Amostra não cadastrada"));
    // Tubes are accepted only for a property recorded as having a sample, marked "Sim".
    if (db::trimmed(imovel.value(QStringLiteral("tpexiamo"))) != QLatin1String("Sim"))
        return recusaImovel(QStringLiteral("Imóvel inspecionado sem Amostra"));
    edtNridequa->setText(db::trimmed(imovel.value(QStringLiteral("cdquactm"))));
    cbxTpuniamo->setCurrentIndex(cbxTpuniamo->findText(db::trimmed(imovel.value(QStringLiteral("tpuniamo")))));
    // Without a stored address the fields must be emptied, or the previous property's address
    // would stay on the screen and could be saved for this one.
    if (endereco.isEmpty()) {
        limpaEndereco();
    } else {
        edtNridelog->setText(db::trimmed(endereco.value(QStringLiteral("nridelog"))));
        edtNrendenp->setText(db::trimmed(endereco.value(QStringLiteral("nrendenp"))));
        edtDscomenp->setText(db::trimmed(endereco.value(QStringLiteral("dscomenp"))));
        dleDsIdelog->SearchByReturnField();
    }
    edtNrideexa->setFocus();
}

// Checks the label against the mode: insert needs one that is not yet stored for the property, the
// other modes need one that is. A record found is shown and its label locked.
void TfrmPsqexm::edtNrideexaExit()
{
    // Moving back to the activity or the sample skips the check, so that those keys can still be
    // corrected.
    const QWidget *destino = QApplication::focusWidget();
    if (saidaIsenta() || destino == edtNrideati || destino == edtNrideamo)
        return;
    const QString texto = edtNrideexa->text().trimmed();
    const auto recusaTubo = [this](const QString &m) {
        edtNrideexa->setFocus();
        ui::dialogs().plain(m, {}, this);
    };
    if (texto.isEmpty())
        return recusaTubo(QStringLiteral("Número da Etiqueta Inválido"));
    qint64 etiqueta = 0;
    if (!chaveInteira(texto, &etiqueta)) {
        edtNrideexa->setFocus();
        return;
    }
    QVariantMap r;
    // Reads with the activity and sample now on the screen, so these must be filled before the
    // label is looked up.
    if (!executa([&] { r = leRegistro(etiqueta); }))
        return;
    const QChar modo = ModoCadastro();
    if (!r.isEmpty() && modo == QLatin1Char('i'))
        return recusaTubo(QStringLiteral("Número da Etiqueta do Tubito já Cadastrada."));
    // In insert mode a missing record is the wanted result: the handler just returns and the user
    // goes on typing.
    if (r.isEmpty()) {
        if (modo != QLatin1Char('i'))
            recusaTubo(QStringLiteral("Número da Etiqueta do Tubito não Cadastrada"));
        return;
    }
    mostraRegistro(r);
    marcaExibido();
    // The write takes its key from this field, so editing the label after loading would direct the
    // change to another tube.
    edtNrideexa->setEnabled(false);
    // Nothing more is typed in these two modes, so the rest of the key is locked as well and the
    // focus goes to the button.
    if (modo == QLatin1Char('e') || modo == QLatin1Char('c')) {
        edtNrideati->setEnabled(false);
        edtNrideamo->setEnabled(false);
        bitAtualizar->setFocus();
    }
}

// Serves the albopictus and other counts. A blank is refused too, since it is no whole number; a
// count of none is entered as 0.
void TfrmPsqexm::contagemExit(QLineEdit *campo)
{
    if (saidaIsenta())
        return;
    if (!inteiro(campo->text())) {
        ui::dialogs().plain(QStringLiteral("Valor Inválido"), {}, this);
        campo->setFocus();
    }
}

void TfrmPsqexm::edtNraegexaExit()
{
    if (saidaIsenta())
        return;
    if (!inteiro(edtNraegexa->text())) {
        ui::dialogs().plain(QStringLiteral("Valor Inválido"), {}, this);
        edtNraegexa->setFocus();
        return;
    }
    // Only the aegypti count opens the address: 2 enables its fields, 0 disables them. The
    // albopictus and other counts have no such effect here, though they do keep a stored address
    // from being deleted.
    habilitaEndereco(sys::readWholeNumber(edtNraegexa->text()).value_or(0) > 0);
}

void TfrmPsqexm::bitLogradClick()
{
    dleDsIdelog->setFocus();
    // Set before the window opens, because the lookup reads the flag through the pointer it was
    // given in the constructor.
    BuscaSemBairro = true;
    dleDsIdelog->ShowLookUpWindow();
}

// Stops at the first field that fails, in the order they appear on the screen, and passes that
// field to recusa().
bool TfrmPsqexm::ValidaCampos()
{
    if (edtNrideati->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número do Boletim Inválido"), edtNrideati);
    if (edtNrideamo->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número de Ordem da Unidade Inspecionada Inválido"), edtNrideamo);
    if (edtNrideexa->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número do Exame Inválido"), edtNrideexa);
    // Both the code and its description must be present, so a number alone is not enough.
    if (edtNridedep->text().trimmed().isEmpty() || dleDsidedep->text().trimmed().isEmpty())
        return recusa(QStringLiteral("depósito Inválido"), edtNridedep);
    if (edtNrlarexa->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número de Larvas Inválido"), edtNrlarexa);
    // Disabled address fields count as valid: with an aegypti count of 0 they may stay blank,
    // while with 2 all four are required, the complement included.
    const auto vazio = [](QWidget *w, const QString &t) { return w->isEnabled() && t.trimmed().isEmpty(); };
    if (vazio(edtNridelog, edtNridelog->text()))
        return recusa(QStringLiteral("Número do Logradouro Inválido"), edtNridelog);
    if (vazio(dleDsIdelog, dleDsIdelog->text()))
        return recusa(QStringLiteral("Descrição do Logradouro Inválida"), dleDsIdelog);
    if (vazio(edtNrendenp, edtNrendenp->text()))
        return recusa(QStringLiteral("Número do Endereço Inválido"), edtNrendenp);
    if (vazio(edtDscomenp, edtDscomenp->text()))
        return recusa(QStringLiteral("Complemento do Endereço Inválido"), edtDscomenp);
    return true;
}

// Fills the key only, which is enough to read or delete a tube; insereRegistro() adds the deposit
// and the counts.
TuboPesquisa TfrmPsqexm::tubo() const
{
    TuboPesquisa t;
    t.pesquisa = converteInteiro(gNridepes);
    t.boletim = converteInteiro(edtNrideati->text());
    t.sequencia = converteInteiro(edtNrideamo->text());
    t.etiqueta = converteInteiro(edtNrideexa->text());
    return t;
}

// No value when the fields are disabled, even if they still show text. inclui() then leaves a
// stored address alone, while altera() goes on to check whether it must be deleted.
std::optional<EnderecoPositivo> TfrmPsqexm::endereco() const
{
    if (!edtNridelog->isEnabled())
        return std::nullopt;
    return EnderecoPositivo{converteInteiro(edtNridelog->text()), converteInteiro(edtNrendenp->text()),
                            edtDscomenp->text().trimmed()};
}

// The argument is only the label; the rest of the key comes from the screen through tubo().
QVariantMap TfrmPsqexm::leRegistro(qint64 chave)
{
    const TuboPesquisa t = tubo();
    return ExamesPesquisa(db()).leTubo(t.pesquisa, t.boletim, t.sequencia, chave);
}

void TfrmPsqexm::mostraRegistro(const QVariantMap &r)
{
    // The number goes in first, as the lookup finds the description from it.
    edtNridedep->setText(db::trimmed(r.value(QStringLiteral("nridedep"))));
    dleDsidedep->SearchByReturnField();
    edtNrlarexa->setText(db::trimmed(r.value(QStringLiteral("nrlarexa"))));
    edtNraegexa->setText(db::trimmed(r.value(QStringLiteral("nraegexa"))));
    edtNralbexa->setText(db::trimmed(r.value(QStringLiteral("nralbexa"))));
    edtNroutexa->setText(db::trimmed(r.value(QStringLiteral("nroutexa"))));
}

// Serves insert and change alike and tells them apart by the mode. Returns the label, the part of
// the key typed for the tube.
qint64 TfrmPsqexm::insereRegistro()
{
    TuboPesquisa t = tubo();
    t.deposito = converteInteiro(edtNridedep->text());
    t.larvas = converteInteiro(edtNrlarexa->text());
    t.aegypti = converteInteiro(edtNraegexa->text());
    t.albopictus = converteInteiro(edtNralbexa->text());
    t.outros = converteInteiro(edtNroutexa->text());
    if (ModoCadastro() == QLatin1Char('i'))
        m_enderecoRemovido = ExamesPesquisa(db()).inclui(t, endereco());
    else
        m_enderecoRemovido = ExamesPesquisa(db()).altera(t, endereco());
    return t.etiqueta;
}

// The argument is unused because the key is read from the screen; the mode makes insereRegistro()
// call altera().
void TfrmPsqexm::alteraRegistro(qint64)
{
    insereRegistro();
}

void TfrmPsqexm::excluiRegistro(qint64)
{
    m_enderecoRemovido = ExamesPesquisa(db()).exclui(tubo());
}

// Confirms the entry for insert ('i'), change ('a') and delete ('e'). When validation or the write
// fails it returns at once, so the fields keep what was typed.
void TfrmPsqexm::okClick()
{
    // Reset on every click, so that a removal reported by an earlier write can't clear the address
    // now.
    m_enderecoRemovido = false;
    switch (ModoCadastro().unicode()) {
    case 'i':
        if (!ValidaCampos() || !executa([&] { insereRegistro(); }))
            return;
        GuardaChave();
        LimpaCampos();
        // After an insert the focus returns to the label, ready for the next tube of the same
        // property.
        edtNrideexa->setFocus();
        break;
    case 'a':
        if (!ValidaCampos() || !executa([&] { alteraRegistro(0); }))
            return;
        // The change is finished, so both buttons are disabled and the user starts again from the
        // activity.
        bitAtualizar->setEnabled(false);
        bitCancelar->setEnabled(false);
        LimpaCampos();
        RestauraChave();
        HabilitaCampos();
        edtNrideati->setFocus();
        break;
    case 'e':
        // No validation here: deleting uses only the key, and edtNrideexaExit() has already
        // checked that the tube exists.
        if (!executa([&] { excluiRegistro(0); }))
            return;
        LimpaCampos();
        GuardaChave();
        HabilitaCampos();
        edtNrideexa->setFocus();
        break;
    default:
        return;
    }
    // The address on the screen is cleared only when its row was deleted. Otherwise it stays, as
    // it still applies to further tubes of the property.
    if (m_enderecoRemovido)
        limpaEndereco();
}

void abrirPsqexm(QWidget *parent)
{
    // The form lives on the stack, so it is destroyed when the modal run ends and its destructor
    // resets frmPsqexm.
    TfrmPsqexm form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
