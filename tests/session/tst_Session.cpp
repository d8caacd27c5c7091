// A whole tuning session on the virtual unit, as an installer works it, in each
// interface language and at a larger scale.
#include <QApplication>
#include <QtTest>

#include "model/ParameterModel.h"
#include "tests/session/SessionWalk.h"

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void walk_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<float>("scale");
        QTest::newRow("Chinese") << 2 << 1.0f;
        QTest::newRow("English") << 1 << 1.0f;
        QTest::newRow("Japanese") << 3 << 1.0f;
        QTest::newRow("scale 1.25") << 2 << 1.25f;
    }

    void walk()
    {
        QFETCH(int, language);
        QFETCH(float, scale);
        SessionWalk session({language, scale});
        QVERIFY2(session.Start(), "the program did not start");
        for (const SessionWalk::Step& step : SessionWalk::Steps()) {
            session.Run(step);
            session.CheckAfterStep();
            const QStringList failures = session.Failures();
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        }
    }
};

// As main() does: the high-DPI pixmap attribute and the model before the application.
int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    InitParameterModel();
    QApplication app(argc, argv);
    TestSession test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Session.moc"
