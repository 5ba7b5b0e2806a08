#pragma once
// The older daily bulletin of a canine-survey field team ("029"): rules and
// statements, callable without a window. The screen TfrmBoletim stands on them.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace murva::canine {

inline const QString kDistritoCentral = QStringLiteral("0000 - NAVU CENTRAL / CCZ");

// The header of a bulletin as the screen holds it (texts as typed).
struct DadosBoletimDiario {
    QString numboletim;
    QString area, areaDescricao;
    int situacao = -1; // 0 worked, 1 not worked, -1 none chosen
    QString coleta, entrega; // "dd/mm/yy"
    QString agente[3], agenteNome[3];
    QString semana;
    QString categoria; // two letters, empty when none
    QString codigoCategoria;
    QString supervisor, supervisorNome;
    int material = -1; // position in the material list
};

// A failed rule: the message and the control that takes the focus.
struct Falha {
    QString mensagem;
    QString controle;
    // A typed text that is no number where one is used: the conversion
    // error, in an error box that moves no focus.
    bool conversao = false;
    explicit operator bool() const { return !mensagem.isEmpty(); }
};

// Whether a typed text is a whole number (blanks around allowed).
bool inteiro(const QString &texto, int *valor = nullptr);

// The validation run before insert, change and delete. `central` waives the
// area and the agents; the collection date must fall after the survey's
// first day and not after its last.
Falha validarBoletimDiario(const DadosBoletimDiario &d, bool central, const QDate &inicioInquerito,
                           const QDate &fimInquerito);

// Delivery against collection: empty when fine, else the message (both
// dates are then emptied). Unreadable dates pass.
QString conferirEntrega(const QString &coleta, const QString &entrega);

// The category items of a district user and of a central user.
QStringList categoriasDistrito();
QStringList categoriasCentral();
// The label of the category-code field, empty when the category has none.
QString rotuloCodigoCategoria(const QString &categoria);

class BoletimDiario {
public:
    // One survey for every statement of the screen.
    BoletimDiario(const QSqlDatabase &db, int numinca, int distrito);

    // The stored bulletin, columns in lower case. Throws db::DbError.
    std::optional<QVariantMap> ler(int numboletim) const;
    // Whether the category's record exists in the survey and district.
    bool codigoCategoriaExiste(const QString &categoria, int codigo, int distritoCategoria) const;

    // Insert and change (one statement each); typist and server date added.
    void inserir(const DadosBoletimDiario &d, int digitador) const;
    void alterar(const DadosBoletimDiario &d, int digitador) const;

    // Deletion. With a protocol nothing is deleted and its number comes
    // back; otherwise exams, quality marks, samples and the header go in
    // one transaction. Throws db::DbError (all kept).
    std::optional<int> excluir(int numboletim) const;
    // The bulletin's samples and their exam rows, in one transaction.
    void excluirAmostras(int numboletim) const;
    // Releases the bulletin's protocol.
    void liberarProtocolo(int numboletim) const;

    // Bulletins of the district without any sample, over every survey, and
    // the message that names them (empty when none).
    static QList<int> boletinsSemAmostra(const QSqlDatabase &db, int distrito);
    static QString mensagemSaida(const QList<int> &boletins);

    int numinca() const { return m_numinca; }
    int distrito() const { return m_distrito; }

private:
    QVariantMap valores(const DadosBoletimDiario &d, int digitador) const;
    QSqlDatabase m_db;
    int m_numinca;
    int m_distrito;
};


} // namespace murva::canine
