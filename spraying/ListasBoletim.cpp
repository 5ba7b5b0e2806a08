#include "spraying/ListasBoletim.h"

#include "platform/db/Query.h"
#include "shell/Context.h"

#include <QComboBox>
#include <QLineEdit>

namespace murva::spraying {

void sincronizaCombo(QLineEdit *codigo, QComboBox *lista)
{
    QObject::connect(codigo, &QLineEdit::textChanged, lista, [codigo, lista] {
        QSignalBlocker b(lista);
        lista->setCurrentIndex(indiceDoDado(lista, codigo->text()));
    });
    QObject::connect(lista, &QComboBox::activated, codigo, [codigo, lista](int i) {
        QSignalBlocker b(codigo);
        codigo->setText(lista->itemData(i).toString());
    });
}

void carregaAreasEAgentes(const QSqlDatabase &db, QComboBox *areas, QComboBox *agentes, QComboBox *supervisores)
{
    const qint64 distrito = gDsidedis.left(4).trimmed().toLongLong();
    preencheLista(areas, db, QStringLiteral("select nridedis, nrideaab, dsideaab from qe701030 where nridedis = :d"),
                  {{QStringLiteral("d"), distrito}}, QStringLiteral("nrideaab"), QStringLiteral("dsideaab"));
    const QString sql = QStringLiteral("select cdauxsan, upper(nmauxsan) as nmauxsan from qe701006 where nridedis = :d "
                                       "order by nmauxsan");
    for (QComboBox *c : {agentes, supervisores})
        preencheLista(c, db, sql, {{QStringLiteral("d"), distrito}}, QStringLiteral("cdauxsan"),
                      QStringLiteral("nmauxsan"));
}

std::optional<double> cargaDigitada(const QString &texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString mensagemCargaMaxima()
{
    return QString::fromUtf8("A quantidade máxima utilizada na borrifação de um imóvel não pode ultrapassar a "
                             "(10)dez carga de inseticida.");
}

} // namespace murva::spraying
