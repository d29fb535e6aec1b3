#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <future>

#include "launcher/hand_over.h"
#include "platform/single_instance.h"
#include "test_cases.h"

using namespace potrina;
using Result = SingleInstance::HandOverResult;

// One running copy per user and display, over a real local socket.
class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void oneNamePerUserAndServer_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("name");
    for (const char* same : {":0", ":0.0", ":0.1", "unix:0", "localhost:0.0"})
      QTest::newRow(same) << same << "potrina.1000.:0";
    QTest::newRow("another server") << ":1"
                                    << "potrina.1000.:1";
    QTest::newRow("another host") << "box:0.0"
                                  << "potrina.1000.box:0";
    QTest::newRow("no display") << ""
                                << "potrina.1000.:";
  }
  void oneNamePerUserAndServer() {
    QFETCH(QString, display);
    QFETCH(QString, name);
    QCOMPARE(SingleInstance::NameFor(1000, display), name);
    QVERIFY(SingleInstance::NameFor(1001, display) != name);
  }

  void aLaterStartHandsItsRequestToTheRunningCopy() {
    SingleInstance running(UniqueName());
    QVERIFY(running.Claim());
    QSignalSpy requests(&running, &SingleInstance::requested);
    SingleInstance later(UniqueName());
    QVERIFY(!later.Claim());
    // The later start waits for the answer; the running copy answers from its event loop.
    auto handed = std::async(std::launch::async, [&] { return later.HandOver("show"); });
    QTRY_VERIFY(handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QCOMPARE(handed.get(), Result::Taken);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.front().front().toByteArray(), QByteArray("show"));
  }

  // The executable's own hand-over, before any toolkit is loaded, speaks to the running copy as well:
  // the request arrives as it was given, and the answer comes once it has been acted on.
  void theExecutablesOwnHandOverReachesTheRunningCopy() {
    SingleInstance running(UniqueName());
    QVERIFY(running.Claim());
    QSignalSpy requests(&running, &SingleInstance::requested);
    auto handed = std::async(std::launch::async,
                             [&] { return launcher::HandOver(UniqueName().toStdString(), "toggle All"); });
    QTRY_VERIFY(handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QVERIFY(handed.get());
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.front().front().toByteArray(), QByteArray("toggle All"));
    // Nobody there: the program itself starts.
    QVERIFY(!launcher::HandOver((UniqueName() + "-gone").toStdString(), "show"));
  }

  void theNameIsFreeAgainOnceTheRunningCopyHasGone() {
    {
      SingleInstance running(UniqueName());
      QVERIFY(running.Claim());
    }
    SingleInstance next(UniqueName());
    QCOMPARE(next.HandOver("show"), Result::NobodyThere);
    QVERIFY(next.Claim());
  }

  void aRequestWithoutItsEndIsNotActedOn() {
    SingleInstance running(UniqueName());
    QVERIFY(running.Claim());
    QSignalSpy requests(&running, &SingleInstance::requested);
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(UniqueName());
    QVERIFY(socket.waitForConnected(2000));
    socket.write(QByteArray(100, 'x'));  // longer than any request, and no line end
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(requests.size(), 0);
  }

 private:
  static QString UniqueName() {
    return QStringLiteral("potrina-test.%1").arg(QCoreApplication::applicationPid());
  }
};

POTRINA_TEST_CASE(SingleInstanceTest)
#include "single_instance_test.moc"
