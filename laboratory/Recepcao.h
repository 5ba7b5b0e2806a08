#pragma once
// The reception of a protocol: its bulletins still without a laboratory
// code split by the 15-day delivery limit, the counts of the status bar, and
// the registration of a new code over every bulletin of the protocol.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace murva::laboratory {

struct BoletimRecebido {
    int numboletim = 0;
    int numdistrito = 0;
    QStringList amostras; // sample codes
};

struct ListagemProtocolo {
    bool numero = true;      // false: the protocol typed is not a number
    QString codigoExistente; // the code a bulletin of the protocol already carries
    QList<BoletimRecebido> noPrazo;   // "Boletins para o cadastro"
    QList<BoletimRecebido> atrasados; // "Boletins fora da data prevista"
    int totalBoletins = 0;
    int totalAmostras = 0;
    QString status() const;
};

class Recepcao {
public:
    Recepcao(QSqlDatabase db, int numinca) : m_db(std::move(db)), m_numinca(numinca) {}

    // A bulletin collected on `coleta` is on time while today is before the
    // 15th day after it; a bulletin without a collection date is late.
    static bool noPrazo(const QDate &coleta, const QDate &hoje);

    // The protocol as leaving its field shows it. Throws DbError.
    ListagemProtocolo listar(const QString &protocolo, const QDate &hoje) const;
    // The code some bulletin of the protocol already carries (empty: none).
    QString codigoDoProtocolo(int protocolo) const;
    // Whether the survey already registered the code.
    bool codigoExiste(const QString &codigo) const;
    // Whether the protocol has bulletins in the survey.
    bool protocoloExiste(int protocolo) const;

    // Registers the code and gives it to every bulletin of the protocol,
    // marking their samples coded, in one transaction. Returns the bulletins
    // coded with their samples. Throws DbError (nothing written then).
    QList<BoletimRecebido> registrar(int protocolo, const QString &codigo, int usuario) const;

private:
    QList<BoletimRecebido> amostrasDe(const QString &where, const QVariantMap &binds) const;
    QSqlDatabase m_db;
    int m_numinca;
};

} // namespace murva::laboratory
