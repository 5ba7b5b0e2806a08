#pragma once
// The registers of surveys and inquiries that share one shape: a number
// the program gives, a description found by any part of its text, an
// endemic type, a category and a period. The canine survey and the
// entomological inquiry differ only in their table, names and messages.
#include "shell/CadastroPadrao.h"

class QComboBox;
class QDateEdit;
class QGroupBox;

namespace murva::shell {
class TDBLookUpEdit;
}

namespace murva::canine {

const QStringList &tiposEndemia();

class TfrmCadastroInquerito : public shell::TfrmCadastroPadrao {
    Q_OBJECT
public:
    struct Definicao {
        QString tabela;
        QString colNumero, colDescricao, colTipo, colCategoria, colInicio, colFim;
        QString sufixo;          // of the control names: "Cani", "Ento"
        QString grupo;           // caption of the number's group
        QStringList categorias;
        QString msgDescricao;    // the description's rule
        QString msgNaoCadastrado;
        QString parametroDescricao; // the description's parameter name
        // The lookup's column that a pick returns, and whether it goes into
        // the number field.
        QString retornoLookup;
        // The columns the description's search window lists, in order.
        QStringList colunasLista;
        // Whether the description is typed, and so stored, in upper case.
        bool descricaoMaiuscula = false;
    };

    bool ValidaCampos() override;

protected:
    TfrmCadastroInquerito(Definicao definicao, QWidget *parent, QSqlDatabase db);

    QList<QWidget *> camposDoModo(QChar modo) const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;
    void showEvent(QShowEvent *event) override;

    // Columns the insert writes besides the shown ones (parameter name: value).
    virtual QList<QPair<QString, QVariant>> colunasExtras() const { return {}; }
    // The period as the work context holds it.
    QString textoInicio() const;
    QString textoFim() const;
    QString descricao() const;

    QGroupBox *m_grupo;
    QLineEdit *m_numero;
    shell::TDBLookUpEdit *m_descricaoEdit;
    QComboBox *m_tipo;
    QComboBox *m_categoria;
    QGroupBox *m_periodo;
    QDateEdit *m_inicio;
    QDateEdit *m_fim;

private:
    QVariantMap valores() const;
    Definicao m_def;
    bool m_mostrado = false;
};

} // namespace murva::canine
