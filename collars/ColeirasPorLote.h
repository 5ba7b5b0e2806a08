#pragma once
// The older per-batch model of team collars: collars handed to a team batch
// by batch (coleira_planejamento_equipe) and given back through a bank of
// collars (coleira_banco). Its return, loss and filter forms are reached
// only from the hub's hidden tabs; the rules live in LotesEquipe, apart
// from the forms, so that they can be run without a window.
#include "shell/Screens.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace murva::collars {

// Collars per size, large first as these forms show them.
struct QtdLote {
    int g = 0;
    int m = 0;
    int p = 0;
    friend bool operator==(const QtdLote &, const QtdLote &) = default;
};

// What the hub's team summary leaves for the return and loss forms: the
// team, the distribution of its latest plan row and what it still holds.
struct EquipeLote {
    int codigo = 0;
    QString nome;
    QVariant idColeiraDistrito;
    QtdLote restante;
    QString resumo; // the summary, one line per row of the memo
};
inline EquipeLote gEquipeLote;

// One batch of the batch list.
struct LoteEquipe {
    QVariant id;
    QString numero;
    QString fabricante;
};

// The plan list's statement, as the filter rebuilds it.
struct ConsultaPlanejamento {
    QString sql;
    QVariantMap binds;
};

namespace lote {
inline const QString FaltaLote = QStringLiteral("Falta selecionar o lote.");
inline const QString Zero = QStringLiteral("Pelo menos um valor precisa ser maior que zero.");
inline const QString Negativo = QStringLiteral("Os valores não podem ser menor que zero.");
inline const QString Sucesso = QStringLiteral("Operação realizada com sucesso.");
QString acimaDoRestante(const QString &tamanho); // "G", "M" or "P"
} // namespace lote

class LotesEquipe {
public:
    LotesEquipe(const QSqlDatabase &db, int distrito, int usuario);

    // The distinct active batches of the district's active distributions
    // that have plan rows of the team; throws DbError.
    QList<LoteEquipe> lotes(int equipe) const;
    // The team summary of the district in the survey: its text and what the
    // team still holds (delivered - used - returned - lost); throws DbError.
    EquipeLote resumo(int equipe, int numinca) const;

    // The checks of a return or a loss, in order; empty when they pass.
    // `excedido` says which size went over the team's remainder (a return
    // checks against it; a loss passes no remainder).
    static QString checar(bool temLote, const QtdLote &q, const QtdLote *restante, QString *excedido = nullptr);

    // A return: the plan row (largest key + 1) and its bank row, in one
    // transaction. Returns the plan row's key; throws DbError.
    qint64 devolver(const EquipeLote &e, const QVariant &lote, const QtdLote &q);
    // A loss: one plan row keyed largest + 2 (2 on an empty table). Returns
    // the key; throws DbError.
    qint64 registrarPerda(const EquipeLote &e, const QVariant &lote, const QtdLote &q);

    // The district's active plan rows with team name and batch number, of a
    // team (0: every team), released from `inicio` and up to the whole day
    // `fim` (either may be null).
    ConsultaPlanejamento filtro(int equipe, const QDate &inicio, const QDate &fim) const;

private:
    qint64 linhaPlano(const EquipeLote &e, const QVariant &lote, const QtdLote &q, const QString &operacao, int salto);

    QSqlDatabase m_db;
    int m_distrito;
    int m_usuario;
};

// The memo, quantities and batch list the return and loss forms share.
class TfrmColeirasLoteBase : public QDialog {
    Q_OBJECT
public:
    QPlainTextEdit *memInformacao;
    QSpinBox *speGrande;
    QSpinBox *speMedia;
    QSpinBox *spePequena;
    QComboBox *dblLote;
    QPushButton *bmpGravar;
    QPushButton *bmpFechar;

    QtdLote quantidades() const;
    // The team's batches into the list ("Erro ao carregar a lista de lote." on failure).
    void carregarLotes();

protected:
    TfrmColeirasLoteBase(const QString &titulo, const QString &gravar, const QStringList &rotulos, QWidget *parent,
                         QSqlDatabase db);
    // After a save: the team summary again into the shared variables and the
    // memo, then the form closes.
    void depoisDeGravar();
    QSqlDatabase m_db;
    LotesEquipe m_lotes;
};

// "Devolução de coleiras".
class TfrmColeirasDevolucao : public TfrmColeirasLoteBase {
    Q_OBJECT
public:
    explicit TfrmColeirasDevolucao(QWidget *parent = nullptr, QSqlDatabase db = {});
    void DevolverClick();
    // Leaving a quantity above the team's remainder of its size.
    bool saiQuantidade(QSpinBox *campo);
};

// "Registro de perdas de coleiras".
class TfrmColeirasPerdas : public TfrmColeirasLoteBase {
    Q_OBJECT
public:
    explicit TfrmColeirasPerdas(QWidget *parent = nullptr, QSqlDatabase db = {});
    // Without a team: the warning, nothing loaded.
    void FormShow();
    void RegistrarPerdaClick();

private:
    int m_codigo = 0;
    QString m_nome;
};

// "Filtro": the plan list by period and team.
class TfrmFiltro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFiltro(QWidget *parent = nullptr, QSqlDatabase db = {});
    QLineEdit *mkeDataInicial;
    QLineEdit *mkeDataFinal;
    QLineEdit *mkeEquipe;
    QPushButton *bmpFiltrar;

    bool saiData(QLineEdit *campo);
    void FiltrarClick();
    // The statement the last "&Filtrar" built (empty before).
    const ConsultaPlanejamento &consulta() const { return m_consulta; }

private:
    QSqlDatabase m_db;
    ConsultaPlanejamento m_consulta;
};

void abrirColeirasDevolucao(const shell::ScreenRequest &request);
void abrirColeirasPerdas(const shell::ScreenRequest &request);
void abrirFiltro(const shell::ScreenRequest &request);

} // namespace murva::collars

inline murva::collars::TfrmColeirasDevolucao *frmColeirasDevolucao = nullptr;
inline murva::collars::TfrmColeirasPerdas *frmColeirasPerdas = nullptr;
inline murva::collars::TfrmFiltro *frmFiltro = nullptr;
