// GoogleTest main for tests that need a QApplication.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trevanic"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
