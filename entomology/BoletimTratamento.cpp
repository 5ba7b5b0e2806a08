/*
 * Builds the treatment and bulletin header groups of the treatment screens and moves a bulletin's
 * header between the database, the controls and the shared context globals. The controls exist
 * only after the two cria methods have run, so every show or save must come later. A row read by
 * leBoletim goes to mostraBoletim; gravaContexto puts the fields into the globals, and
 * mostraContexto fills them again from there. The treatment type travels as a code in the row but
 * as a list index in the context, with two functions converting between them.
 */
#include "entomology/BoletimTratamento.h"
#include "platform/db/Query.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace murva::entomology {

const QStringList &itensTipoTratamento()
{
    // The first three characters of each item must hold the code, padded with spaces when shorter,
    // because codigoTipoTratamento cuts it from there. The order matters too: the position is what
    // the context stores.
    static const QStringList itens{QStringLiteral("F     - Focal"), QStringLiteral("FPF - Focal Perifocal"),
                                   QStringLiteral("FR   - Resgate"), QStringLiteral("PF   - Perifocal")};
    return itens;
}

QString codigoTipoTratamento(int indice)
{
    if (indice < 0 || indice >= itensTipoTratamento().size())
        return {};
    // Index 2, "FR   - Resgate", is cut to "FR " and trimmed to "FR".
    return itensTipoTratamento().at(indice).left(3).trimmed();
}

int indiceTipoTratamento(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c == QLatin1String("F"))
        return TipoFocal;
    if (c == QLatin1String("FPF"))
        return TipoFocalPerifocal;
    if (c == QLatin1String("FR"))
        return TipoResgate;
    // Any other code ends here, an empty one included, so the result is never -1.
    return TipoPerifocal;
}

QGroupBox *CamposBoletimTratamento::criaGrupoTratamento(QWidget *parent)
{
    auto *g = new QGroupBox(QStringLiteral("Tratamento Antivetorial"), parent);
    edtNridetra = new QLineEdit(g);
    edtNridetra->setObjectName(QStringLiteral("edtNridetra"));
    edtNridetra->setMaximumWidth(80);
    edtDsidetra = new QLineEdit(g);
    edtDsidetra->setObjectName(QStringLiteral("edtDsidetra"));
    for (QLineEdit *e : {edtNridetra, edtDsidetra}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    auto *l = new QHBoxLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Nº:"), g));
    l->addWidget(edtNridetra);
    l->addWidget(new QLabel(QStringLiteral("Descrição:"), g));
    l->addWidget(edtDsidetra, 1);
    // The texts are copied once, so the context must already hold the current treatment when the
    // group is built.
    edtNridetra->setText(gNridetra);
    edtDsidetra->setText(gDsidetra);
    return g;
}

QGroupBox *CamposBoletimTratamento::criaGrupoBoletim(QWidget *parent, const QString &conexao,
                                                     const CabecalhoBoletim::Nomes &nomes, ListaAreas areas)
{
    // The list has to exist before the header group, which takes it as an extra row after the
    // number; it then moves from the outer parent to that group.
    QComboBox *tipo = listaBoletim(QStringLiteral("cbbTpidetra"), itensTipoTratamento(), parent);
    QGroupBox *g = m_cabecalho.cria(parent, conexao, nomes, {{QStringLiteral("Tipo:"), tipo}}, areas);
    tipo->setParent(g);
    cbbTpidetra = tipo;
    // These pointers are aliases of the header's controls, valid only once cria has made them;
    // both names reach the same widget.
    edtNrideatt = m_cabecalho.numero;
    cbxNridedis = m_cabecalho.distrito;
    edtNrideaab = m_cabecalho.area;
    dleDsideaab = m_cabecalho.dsArea;
    edtCdauxsan = m_cabecalho.agente;
    dleDsauxsan = m_cabecalho.dsAgente;
    edtNridetur = m_cabecalho.turma;
    edtCdsupatt = m_cabecalho.supervisor;
    dleDssupatt = m_cabecalho.dsSupervisor;
    edtNridesep = m_cabecalho.semana;
    edtDsidesep = m_cabecalho.dsSemana;
    mseDtreaatt = m_cabecalho.dia;
    return g;
}

QList<QWidget *> CamposBoletimTratamento::camposCabecalho() const
{
    return QList<QWidget *>{cbbTpidetra} + m_cabecalho.campos();
}

QVariantMap CamposBoletimTratamento::leBoletim(const QSqlDatabase &db, qint64 nrideatt)
{
    // The bulletin number is searched within the context's current treatment, so the same argument
    // can find another row after the treatment changes. No match gives an empty map.
    db::Query q(db, QStringLiteral("select * from QE701011 where nridetra = :pnridetra and nrideatt = :pnrideatt"));
    q.bind(QStringLiteral(":pnridetra"), shell::ctx::nridetra());
    q.bind(QStringLiteral(":pnrideatt"), nrideatt);
    q.exec();
    const QList<QVariantMap> rows = q.rows();
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

void CamposBoletimTratamento::mostraBoletim(const QSqlDatabase &db, const QVariantMap &b,
                                            const QString &semanaAusente)
{
    cbbTpidetra->setCurrentIndex(indiceTipoTratamento(db::trimmed(b.value(QStringLiteral("tpidetra")))));
    m_cabecalho.mostra(db, b, QStringLiteral("cdsupatt"), QStringLiteral("dtreaatt"), semanaAusente);
}

void CamposBoletimTratamento::mostraContexto()
{
    edtNrideatt->setText(gBolNrideatt);
    // An index beyond the list's end leaves nothing selected.
    cbbTpidetra->setCurrentIndex(gBolIdxTpidetra < cbbTpidetra->count() ? gBolIdxTpidetra : -1);
    cbxNridedis->setCurrentIndex(gIdxDistrito < cbxNridedis->count() ? gIdxDistrito : -1);
    edtNrideaab->setText(gBolNrideaab);
    dleDsideaab->setText(gBolDsideaab);
    edtCdauxsan->setText(gBolCdauxsan);
    dleDsauxsan->setText(gBolDsauxsan);
    edtNridetur->setText(gBolNridetur);
    edtCdsupatt->setText(gBolCdsupatt);
    dleDssupatt->setText(gBolDssupatt);
    edtNridesep->setText(gBolNridesep);
    edtDsidesep->setText(gBolDsidesep);
    mseDtreaatt->setText(gBolDtreaatt);
}

void CamposBoletimTratamento::gravaContexto() const
{
    gBolNrideatt = edtNrideatt->text().trimmed();
    // With nothing chosen the index is -1 and 0 is stored, so a later mostraContexto selects the
    // first item. The type index below follows the same rule.
    gIdxDistrito = static_cast<short>(qMax(0, cbxNridedis->currentIndex()));
    gBolIdxTpidetra = static_cast<short>(qMax(0, cbbTpidetra->currentIndex()));
    gBolNrideaab = edtNrideaab->text().trimmed();
    gBolDsideaab = dleDsideaab->text().trimmed();
    gBolCdauxsan = edtCdauxsan->text().trimmed();
    gBolDsauxsan = dleDsauxsan->text().trimmed();
    gBolNridetur = edtNridetur->text().trimmed();
    gBolCdsupatt = edtCdsupatt->text().trimmed();
    gBolDssupatt = dleDssupatt->text().trimmed();
    gBolNridesep = edtNridesep->text().trimmed();
    gBolDsidesep = edtDsidesep->text().trimmed();
    gBolDtreaatt = mseDtreaatt->text();
}

} // namespace murva::entomology
