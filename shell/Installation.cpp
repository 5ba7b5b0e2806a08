#include "shell/Installation.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/FormRegister.h"
#include "shell/Password.h"

#include <QDate>

namespace murva::shell {

void ensureInstallation(const QSqlDatabase &db)
{
    db::Transaction tx(db);
    if (db::scalar(db, QStringLiteral("SELECT count(*) FROM qe701040")).toInt() == 0) {
        const int year = QDate::currentDate().year();
        db::execute(db,
                    QStringLiteral("INSERT INTO qe701040 (numinca, descinca, tipoinca, catinca, dtinicioinca, "
                                   "dtfiminca, AnoReferencia) VALUES (1, :d, 'LV', 'Censitário', :i, :f, :a)"),
                    {{QStringLiteral("d"), QStringLiteral("INQUERITO %1").arg(year)},
                     {QStringLiteral("i"), QDate(year, 1, 1).startOfDay()},
                     {QStringLiteral("f"), QDate(year, 12, 31).startOfDay()},
                     {QStringLiteral("a"), QString::number(year)}});
    }
    if (db::scalar(db, QStringLiteral("SELECT count(*) FROM UsuarioGrupo")).toInt() == 0) {
        db::execute(db, QStringLiteral("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, Descricao, ind_inativo) "
                                       "VALUES (1, :n, :d, 'NAO')"),
                    {{QStringLiteral("n"), kSupervisorName},
                     {QStringLiteral("d"), QStringLiteral("Perfil do supervisor da instalação: todos os formulários.")}});
    }
    if (db::scalar(db, QStringLiteral("SELECT count(*) FROM qe701006")).toInt() == 0) {
        db::execute(db,
                    QStringLiteral("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome, tpvinsan, cdatisan, "
                                   "cdsensan, Bloqueado, Controle, UltimaOperacao, CodUsuarioGrupo, Distrito, "
                                   "InseridoPor, InseridoEm) VALUES (:c, 0, :n, :nome, 'NAVU', 'SUP', :s, '0', 'A', "
                                   "'I', 1, 0, :c, :em)"),
                    {{QStringLiteral("c"), kSupervisorCode},
                     {QStringLiteral("n"), kSupervisorName},
                     {QStringLiteral("nome"), QStringLiteral("SUPERVISOR DA INSTALAÇÃO")},
                     {QStringLiteral("s"), hashPassword(kSupervisorPassword)},
                     {QStringLiteral("em"), QDateTime::currentDateTime()}});
    }
    seedForms(db);
    tx.commit();
}

} // namespace murva::shell
