#pragma once
// The two code registers of the larval module: a number and a description.
// Container types are numbered by the program and the number announced;
// control actions take the number the user types.
#include "shell/CadastroPadrao.h"

class QGroupBox;

namespace murva::shell {
class TDBLookUpEdit;
}

namespace murva::entomology {

class TfrmCadastroCodigo : public shell::TfrmCadastroPadrao {
    Q_OBJECT
public:
    struct Definicao {
        QString tabela, colNumero, colDescricao;
        QString rotuloNumero; // "Código:", "Nº:"
        QString grupo;
        int tamanhoDescricao = 30;
        QString msgDescricaoInvalida; // ValidaCampos
        bool numeroDigitado = false;
    };

    bool ValidaCampos() override;

protected:
    TfrmCadastroCodigo(Definicao definicao, shell::TfrmCadastroPadrao::Configuracao configuracao, QWidget *parent,
                       QSqlDatabase db);

    QList<QWidget *> camposDoModo(QChar modo) const override;
    QWidget *focoDoModo(QChar modo) const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    void registroAusente() override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;

    QGroupBox *m_grupo;
    QLineEdit *m_numero;
    shell::TDBLookUpEdit *m_descricaoEdit;

private:
    Definicao m_def;
};

// "QE701015   -   Tipo de Depósito": container types, numbered and announced.
class TfrmDeposito : public TfrmCadastroCodigo {
    Q_OBJECT
public:
    explicit TfrmDeposito(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmDeposito() override;

    QLineEdit *edtNridedep;
    shell::TDBLookUpEdit *dleDsidedep;

    bool ValidaCampos() override;
    // OK in Consultar empties the form for the next number.
    void ConsultaRegistro() override;
};

// "QE701014   -   Ações de Controle": control actions under a typed number.
class TfrmTipoZoo : public TfrmCadastroCodigo {
    Q_OBJECT
public:
    explicit TfrmTipoZoo(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmTipoZoo() override;

    QLineEdit *edtNridezoo;
    shell::TDBLookUpEdit *dleDsidezoo;
};

void abrirDeposito(QWidget *parent = nullptr);
void abrirTipoZoo(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmDeposito *frmDeposito = nullptr;
inline murva::entomology::TfrmTipoZoo *frmTipoZoo = nullptr;
