#pragma once
// The field activity of a survey bulletin (QE701105): the inspected
// properties, numbered within the bulletin, and the blocks covered to the end.
#include "entomology/AtividadeCampo.h"

#include <optional>

namespace murva::entomology {

// An inspected property of a survey bulletin (qe701003).
struct ImovelPesquisa {
    int pesquisa = 0;
    int boletim = 0;
    int sequencia = 0;
    QString quadra;
    QString tipo;
    QString amostra;
};

// The writes of the field activity. A property and the completion of its
// block are saved in one transaction, and so are a deletion and the
// reopening of the block it leaves without properties.
class AtividadeCampoPesquisa {
public:
    explicit AtividadeCampoPesquisa(QSqlDatabase db) : m_db(std::move(db)) {}

    // The bulletin's highest sequence + 1 (1 for a bulletin without properties).
    int proximaSequencia(int pesquisa, int boletim) const;
    QVariantMap le(int pesquisa, int boletim, int sequencia) const;
    // Inserts (or changes) the property; with a block to complete, records
    // it as completed on the day when it is not yet.
    void inclui(const ImovelPesquisa &imovel, const std::optional<QuarteiraoConcluido::Chave> &concluido,
                const QDate &dia) const;
    void altera(const ImovelPesquisa &imovel, const std::optional<QuarteiraoConcluido::Chave> &concluido,
                const QDate &dia) const;
    // Deletes the property; when the survey keeps no property of its block
    // code in any bulletin, the block of the bulletin's area is open again.
    void exclui(int pesquisa, int boletim, int sequencia, int distrito, int area) const;

private:
    void grava(const QString &sql, const ImovelPesquisa &imovel,
               const std::optional<QuarteiraoConcluido::Chave> &concluido, const QDate &dia) const;
    QSqlDatabase m_db;
};

class TfrmAtvcmppsc : public TfrmAtividadeCampo, public CamposBoletimPesquisa {
    Q_OBJECT
public:
    explicit TfrmAtvcmppsc(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmAtvcmppsc() override;

    QLineEdit *edtNrideamo;
    QLineEdit *edtNridequa;
    QComboBox *cbbTpuniamo;
    QComboBox *cbbtpexiamo;
    QComboBox *cbbConcluiu;
    QPushButton *bitLaborat;

    bool ValidaCampos() override;
    void edtNrideatiExit();
    void edtNrideamoExit();
    void edtNridequaExit() { quadraExit(); }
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
    QWidget *focoQuarteiraoMantido() const override;

private:
    ImovelPesquisa imovel() const;
    std::optional<QuarteiraoConcluido::Chave> concluido() const;
    void proximaSequencia();
    bool incluiImovel();
    bool alteraImovel();
    bool excluiImovel();

    bool m_acaoConcluida = false;
};

void abrirAtvcmppsc(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmAtvcmppsc *frmAtvcmppsc = nullptr;
