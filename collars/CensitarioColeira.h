#pragma once
// The areas of a district in which canine bulletins of two categories are
// worked: "642" census-plus-collar ("CC", censitario_coleira) and "643"
// collar exchange ("TC", troca_coleira). One register, set by its variant;
// a record is numbered within its district and survey.
#include "shell/Register.h"
#include "shell/Screens.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace murva::collars {

struct VarianteCensitario {
    QString tabela;
    QString colunaNumero;
    QString categoria;         // bulletin category that cites the record
    QString prefixoTitulo;     // caption before the user's name
    QString recusaExclusao;
    QString tituloDescricao;   // the grid's last column
    bool enterAvanca = false;  // Enter moves to the next field
    bool geralRecarrega = false; // entering "Geral" reloads the user's list

    static VarianteCensitario censitario();
    static VarianteCensitario troca();
};

class TfrmCensitarioColeira : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmCensitarioColeira(QWidget *parent = nullptr, QSqlDatabase db = {});

    const VarianteCensitario &variante() const { return m_v; }

    QLineEdit *dbeCodigo;
    QLineEdit *dbeNome;
    QComboBox *dblDistrito; // item data: codLMV
    QLineEdit *dbeRG;
    QPlainTextEdit *dbmDescricao;
    QWidget *tabGeral;
    QTableView *dbgGeral;

    void Novo();
    void Alterar();
    void Gravar();
    void Cancelar();
    void Atualizar();
    void Deletar();

protected:
    TfrmCensitarioColeira(VarianteCensitario v, QWidget *parent, QSqlDatabase db);
    QString captionPrefix() const override { return m_v.prefixoTitulo; }
    QString captionAfterName() const override { return {}; }
    void onFirstShow() override;

private:
    void carregarDistritos();
    void listar(bool todosDistritos);
    QString selecao() const;
    VarianteCensitario m_v;
    QSqlDatabase m_db;
};

class TfrmTrocaColeira : public TfrmCensitarioColeira {
    Q_OBJECT
public:
    explicit TfrmTrocaColeira(QWidget *parent = nullptr, QSqlDatabase db = {});
};

void abrirCensitarioColeira(const shell::ScreenRequest &request);
void abrirTrocaColeira(const shell::ScreenRequest &request);

} // namespace murva::collars
