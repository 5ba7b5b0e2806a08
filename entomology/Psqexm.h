#pragma once
// The exam results of a survey (QE701110): the tubes of a sampled property
// and, for a property positive for Aedes aegypti, its address.
#include "entomology/BoletimLarvario.h"
#include "shell/CadastroPadrao.h"

#include <optional>

namespace murva::entomology {

struct TuboPesquisa {
    int pesquisa = 0;
    int boletim = 0;
    int sequencia = 0;
    qint64 etiqueta = 0;
    int deposito = 0;
    int larvas = 0;
    int aegypti = 0;
    int albopictus = 0;
    int outros = 0;
};

struct EnderecoPositivo {
    qint64 logradouro = 0;
    qint64 numero = 0;
    QString complemento;
};

// The writes of the exam results: a tube and its property's address are
// saved together in one transaction. The address is written when the
// screen offers it (an Aedes aegypti count above 0); otherwise, and
// whenever a tube is deleted, the address stays while any tube of the
// property has a positive count of any kind, and goes with the last one.
class ExamesPesquisa {
public:
    explicit ExamesPesquisa(QSqlDatabase db) : m_db(std::move(db)) {}

    QVariantMap leTubo(int pesquisa, int boletim, int sequencia, qint64 etiqueta) const;
    QVariantMap leEndereco(int pesquisa, int boletim, int sequencia) const;
    // Each answers whether the property's address was removed.
    bool inclui(const TuboPesquisa &tubo, const std::optional<EnderecoPositivo> &endereco) const;
    bool altera(const TuboPesquisa &tubo, const std::optional<EnderecoPositivo> &endereco) const;
    bool exclui(const TuboPesquisa &tubo) const;

private:
    bool gravaEnderecoPositivo(const TuboPesquisa &tubo, const std::optional<EnderecoPositivo> &endereco) const;
    QSqlDatabase m_db;
};

class TfrmPsqexm : public shell::TfrmCadastroPadrao, public CamposBoletimPesquisa {
    Q_OBJECT
public:
    // zsci: the connection of the street register.
    explicit TfrmPsqexm(QWidget *parent = nullptr, QSqlDatabase db = {},
                        const QString &zsci = QStringLiteral("MURva_ZSCI"));
    ~TfrmPsqexm() override;

    QLineEdit *edtNrideamo;
    QLineEdit *edtNridequa;
    QComboBox *cbxTpuniamo;
    QLineEdit *edtNrideexa;
    QLineEdit *edtNridedep;
    shell::TDBLookUpEdit *dleDsidedep;
    QLineEdit *edtNrlarexa;
    QComboBox *cbxIdlocexa;
    QLineEdit *edtNraegexa;
    QLineEdit *edtNralbexa;
    QLineEdit *edtNroutexa;
    QLineEdit *edtNridelog;
    shell::TDBLookUpEdit *dleDsIdelog;
    QLineEdit *edtNrendenp;
    QLineEdit *edtDscomenp;
    QPushButton *bitLograd;

    bool ValidaCampos() override;
    void edtNrideatiExit();
    void edtNrideamoExit();
    void edtNrideexaExit();
    void edtNraegexaExit();
    void contagemExit(QLineEdit *campo);
    void bitLogradClick();
    void okClick();

    bool BuscaSemBairro = false;

protected:
    QList<QWidget *> camposDoModo(QChar modo) const override;
    QList<QWidget *> camposDesabilitados() const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;

private:
    TuboPesquisa tubo() const;
    std::optional<EnderecoPositivo> endereco() const;
    void habilitaEndereco(bool sim);
    void limpaEndereco();
    bool m_enderecoRemovido = false;
};

void abrirPsqexm(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmPsqexm *frmPsqexm = nullptr;
