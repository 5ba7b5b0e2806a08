/*
 * Specialises the shared survey form TfrmCadastroInquerito for canine surveys. definicaoINQCAN
 * supplies the table, columns, labels and messages, the base constructor receives them, and the
 * overrides add the reference year, guard deletion and publish the chosen survey in the shell's
 * globals.
 */
#include "canine/INQCAN.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace murva::canine {

// Built on the first call and shared afterwards; the reference stays valid for the rest of the
// program.
const QStringList &categoriasInquerito()
{
    static const QStringList categorias{QStringLiteral("Amostral"), QStringLiteral("Censitário"),
                                        QStringLiteral("Denúncia"), QStringLiteral("Raio Humano")};
    return categorias;
}

namespace {
TfrmCadastroInquerito::Definicao definicaoINQCAN()
{
    TfrmCadastroInquerito::Definicao d;
    d.tabela = QStringLiteral("QE701040");
    d.colNumero = QStringLiteral("numinca");
    d.colDescricao = QStringLiteral("descinca");
    d.colTipo = QStringLiteral("tipoinca");
    d.colCategoria = QStringLiteral("catinca");
    d.colInicio = QStringLiteral("dtinicioinca");
    d.colFim = QStringLiteral("dtfiminca");
    d.sufixo = QStringLiteral("Cani");
    d.grupo = QStringLiteral("Inquérito Canino");
    d.categorias = categoriasInquerito();
    d.msgDescricao = QStringLiteral("Descrição de Inquérito Canino Inválida.");
    d.msgNaoCadastrado = QStringLiteral("Número do Inquérito Canino não cadastrado.");
    d.parametroDescricao = QStringLiteral("pDesInqrCani");
    d.retornoLookup = QStringLiteral("descinca");
    // Reuses the names set above, so these assignments must come before this line.
    d.colunasLista = {d.colDescricao, d.colNumero, d.colTipo, d.colCategoria, d.colInicio, d.colFim};
    d.descricaoMaiuscula = true;
    return d;
}
} // namespace

// The public widget members are not new widgets: they point to the ones already held by the base
// class, which is why they are assigned only after the base constructor has run.
TfrmINQCAN::TfrmINQCAN(QWidget *parent, QSqlDatabase db) : TfrmCadastroInquerito(definicaoINQCAN(), parent, db)
{
    setObjectName(QStringLiteral("frmINQCAN"));
    setWindowTitle(QStringLiteral("QE701054   -   Inquérito Canino"));
    frmINQCAN = this;
    grbInquerito = m_grupo;
    edtNum_Idto_Inqr_Cani = m_numero;
    dleDes_Inqr_Cani = m_descricaoEdit;
    cbbTip_Endm = m_tipo;
    cbbTip_Catg = m_categoria;
    grbPeriodo = m_periodo;
    mseDat_Inic_Inqr_Cani = m_inicio;
    mseDat_Fim_Inqr_Cani = m_fim;
    // "Geral" is none of the four entries in categoriasInquerito(), so it is set as free text and
    // not by index; that works only on an editable combo box.
    cbbTip_Catg->setEditText(QStringLiteral("Geral"));
}

TfrmINQCAN::~TfrmINQCAN()
{
    // The global is cleared only if it still points to this form. A newer form that has replaced
    // it keeps its pointer when an older one is destroyed.
    if (frmINQCAN == this)
        frmINQCAN = nullptr;
}

QList<QPair<QString, QVariant>> TfrmINQCAN::colunasExtras() const
{
    // The quota screens, reports and module selection read the reference
    // year: a new survey takes the year it starts in.
    return {{QStringLiteral("AnoReferencia"), QString::number(mseDat_Inic_Inqr_Cani->date().year())}};
}

bool TfrmINQCAN::exclusaoPermitida(qint64 chave)
{
    // Bulletins, samples, quotas and collars hang under the survey number:
    // a survey in use is kept.
    const QVariant usados = db::scalar(db(), QStringLiteral("select count(*) from qe701041 where numinca = :n"),
                                       {{QStringLiteral("n"), chave}});
    // Without bulletins the answer is yes and no message appears; otherwise the user is told the
    // reason before false is returned.
    if (usados.toLongLong() == 0)
        return true;
    ui::dialogs().information(QStringLiteral("Inquérito Canino com boletins cadastrados não pode ser excluído."),
                              {}, this);
    return false;
}

// The number comes from the caller, the description and the period from the form's own fields at
// this moment.
void TfrmINQCAN::tornaCorrente(const QString &chave)
{
    gNumIdtoInqrCani = chave;
    gDesInqrCani = descricao();
    gDatInicInqr = textoInicio();
    gDatFimInqr = textoFim();
}

void abrirINQCAN(QWidget *parent)
{
    TfrmINQCAN form(parent);
    ui::execModal(form);
}

} // namespace murva::canine
