#pragma once
// The field activity of a treatment bulletin (QE701125): one line per
// treated property, the larvicide and adulticide applied, the properties
// left pending (refused or closed) with their address, the rescue of such a
// property on a rescue bulletin ("FR"), and the blocks covered to the end.
#include "entomology/AtividadeCampo.h"
#include "entomology/BoletimTratamento.h"

#include <optional>

class QLabel;

namespace murva::entomology {

// A treated property (qe701012). `pendencia` is "Rec", "Fec" or empty.
struct ImovelTratamento {
    int tratamento = 0;
    int boletim = 0;
    int sequencia = 0;
    QString quadra;
    QString tipo;
    int larvicida = 0;
    int adulticida = 0;
    QString pendencia;
};

// The address of a pending property (qe701013).
struct EnderecoPendencia {
    qint64 logradouro = 0;
    qint64 numero = 0;
    QString complemento;
};

// The pending property that a rescue line closes.
struct OrigemResgate {
    int boletim = 0;
    int sequencia = 0;
};

// The writes of the treatment field activity. A property is saved in one
// transaction with its pendency address, its completed block and, on a
// rescue line, the closing of the rescued pendency ("S").
//
// The address follows the pendency: a pending property writes its row with
// situation "R" or "F", except that a row already rescued keeps its "S"
// (only street, number and complement change); a property without a
// pendency loses its open row (a rescued one stays).
class AtividadeCampoTratamento {
public:
    explicit AtividadeCampoTratamento(QSqlDatabase db) : m_db(std::move(db)) {}

    // The bulletin's highest sequence + 1 (1 for a bulletin without properties).
    int proximaSequencia(int tratamento, int boletim) const;
    QVariantMap le(int tratamento, int boletim, int sequencia) const;
    QVariantMap leEndereco(int tratamento, int boletim, int sequencia) const;

    void inclui(const ImovelTratamento &imovel, const std::optional<EnderecoPendencia> &endereco,
                const std::optional<QuarteiraoConcluido::Chave> &concluido, const QDate &dia,
                const std::optional<OrigemResgate> &origem = std::nullopt) const;
    void altera(const ImovelTratamento &imovel, const std::optional<EnderecoPendencia> &endereco,
                const std::optional<QuarteiraoConcluido::Chave> &concluido, const QDate &dia) const;
    // Deletes the property, and its address row when `comEndereco`.
    void exclui(int tratamento, int boletim, int sequencia, bool comEndereco) const;

private:
    void gravaEndereco(const ImovelTratamento &imovel, const std::optional<EnderecoPendencia> &endereco) const;
    QSqlDatabase m_db;
};

class TfrmAtvcmptra : public TfrmAtividadeCampo, public CamposBoletimTratamento {
    Q_OBJECT
public:
    // zsci: the connection of the street register.
    explicit TfrmAtvcmptra(QWidget *parent = nullptr, QSqlDatabase db = {},
                           const QString &zsci = QStringLiteral("MURva_ZSCI"));
    ~TfrmAtvcmptra() override;

    QLineEdit *edtNrideloc;
    QLineEdit *edtCdquactm;
    QComboBox *cbbTpuniloc;
    QLineEdit *edtQtLarLoc;
    QLineEdit *edtQtAduLoc;
    QComboBox *cbxCdpenloc;
    QComboBox *cbbConcluiu;
    QLabel *lblBolSeq;
    QLineEdit *edtBolResg;
    QLineEdit *edtSeqResg;
    QLineEdit *edtNridelog;
    shell::TDBLookUpEdit *dleDsIdelog;
    QLineEdit *edtNrendent;
    QLineEdit *edtDscoment;
    QPushButton *bitLograd;

    bool ValidaCampos() override;
    void edtNrideattExit();
    void edtNridelocExit();
    void edtCdquactmExit() { quadraExit(); }
    void numeroExit(QLineEdit *campo);
    void cbxCdpenlocExit();
    void edtBolResgExit();
    void edtSeqResgExit();
    void okClick();
    void ConsultaRegistro() override;

protected:
    QList<QWidget *> camposDoModo(QChar modo) const override;
    QList<QWidget *> camposDesabilitados() const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;
    QVariantMap leBoletimAtividade(qint64 numero) override;
    void mostraBoletimAtividade(const QVariantMap &boletim) override;
    QuarteiraoConcluido::Chave chaveQuarteirao() const override;

private:
    void aplicaTipo();
    void mostraResgate();
    int tratamento() const;
    ImovelTratamento imovel() const;
    std::optional<EnderecoPendencia> endereco() const;
    std::optional<QuarteiraoConcluido::Chave> concluido() const;
    // The origin of a rescue line, checked; empty (after its message) when
    // it is not a registered pendency of this treatment.
    std::optional<OrigemResgate> origemVerificada();
    void proximaSequencia();
    bool incluiImovel();
    bool alteraImovel();
    bool excluiImovel();

    CamposEndereco m_endereco;
};

void abrirAtvcmptra(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmAtvcmptra *frmAtvcmptra = nullptr;
