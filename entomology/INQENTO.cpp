/*
 * Adapts the general inquiry register of the canine module to entomological inquiries. A Definicao
 * supplies the table, columns, texts and categories to the base form, which does the work; the
 * constructor then gives the base's widgets their local names. When the base makes an inquiry
 * current, tornaCorrente copies its number, description and period into the shared context
 * variables.
 */
#include "entomology/INQENTO.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"

namespace murva::entomology {

const QStringList &categoriasInqueritoEntomologico()
{
    static const QStringList categorias{QStringLiteral("Amostral"), QStringLiteral("Censitário"),
                                        QStringLiteral("Denúncia"), QStringLiteral("Raio Canino"),
                                        QStringLiteral("Raio Humano")};
    return categorias;
}

namespace {
canine::TfrmCadastroInquerito::Definicao definicaoINQENTO()
{
    canine::TfrmCadastroInquerito::Definicao d;
    d.tabela = QStringLiteral("InqueritoEntomologico");
    d.colNumero = QStringLiteral("NUM_IDTO_INQR_ENTL");
    d.colDescricao = QStringLiteral("DES_INQR_ENTL");
    d.colTipo = QStringLiteral("TIP_ENDM");
    d.colCategoria = QStringLiteral("TIP_CATE");
    d.colInicio = QStringLiteral("DAT_INIC_INQR");
    d.colFim = QStringLiteral("DAT_FIM_INQR");
    d.sufixo = QStringLiteral("Ento");
    d.grupo = QStringLiteral("Inquérito Entomológico");
    d.categorias = categoriasInqueritoEntomologico();
    d.msgDescricao = QStringLiteral("Descrição do Inquérito Entomológico inválida.");
    d.msgNaoCadastrado = QStringLiteral("Número do Inquérito Entomológico não cadastrado.");
    d.parametroDescricao = QStringLiteral("pDesInqrEnto");
    d.retornoLookup = QStringLiteral("NUM_IDTO_INQR_ENTL");
    // The list reads the column names from d itself, so it has to follow their assignments; moved
    // above them it would hold empty names.
    d.colunasLista = {d.colNumero, d.colTipo, d.colCategoria, d.colInicio, d.colFim, d.colDescricao};
    return d;
}
} // namespace

TfrmINQENTO::TfrmINQENTO(QWidget *parent, QSqlDatabase db) : TfrmCadastroInquerito(definicaoINQENTO(), parent, db)
{
    setObjectName(QStringLiteral("frmINQENTO"));
    setWindowTitle(QStringLiteral("QE701056   -   Inquérito Entomológico"));
    frmINQENTO = this;
    // These are second names for widgets created by the base constructor, not new widgets.
    grbInquerito = m_grupo;
    edtNum_Idto_Inqr_Ento = m_numero;
    dleDes_Inqr_Ento = m_descricaoEdit;
    cbbTip_Endm = m_tipo;
    cbbTip_Catg = m_categoria;
    grbPeriodo = m_periodo;
    mseDat_Inic_Inqr_Ento = m_inicio;
    mseDat_Fim_Inqr_Ento = m_fim;
}

TfrmINQENTO::~TfrmINQENTO()
{
    // The pointer is cleared only if it still refers to this form, since a form opened later may
    // have taken it over.
    if (frmINQENTO == this)
        frmINQENTO = nullptr;
}

void TfrmINQENTO::tornaCorrente(const QString &chave)
{
    gNumIdtoInqrEntl = chave;
    gDesInqrEntl = descricao();
    gDatInicInqr = textoInicio();
    gDatFimInqr = textoFim();
}

void abrirINQENTO(QWidget *parent)
{
    ui::dialogs().information(
        QStringLiteral("ATENÇÃO! Função em desenvolvimento. Favor não utilizar até a sua liberação."), {}, parent);
    TfrmINQENTO form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
