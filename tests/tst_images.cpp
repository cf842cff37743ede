// The images carried inside the program and how rich text reaches them.

#include "images/image_collection.h"
#include "images/MimeSourceFactory_Quorin.h"

#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QtEndian>

#include <vector>

namespace {

// Asks the default provider, as rich text does. The image is null when no provider is set and also
// when the provider answers with an invalid variant, so callers cannot tell the two apart.
QImage request(const QString &name)
{
    const QTextDocument::ResourceProvider provider = QTextDocument::defaultResourceProvider();
    return provider ? provider(QUrl(name)).value<QImage>() : QImage();
}

// A record over `pixels` bytes of raw data, compressed as the collection is.
struct Record {
    // Declared before records, because the first record points into its buffer; reallocating data
    // later would leave that pointer dangling. The second record, with its null name, ends the
    // list, as the factory is given no count.
    QByteArray data;
    EmbedImage records[2];
    Record(int width, int height, int pixels, int claimed)
        : data(qCompress(QByteArray(pixels, '\x7f')))
        , records {{width, height, 32, reinterpret_cast<const unsigned char *>(data.constData()),
                    static_cast<unsigned long>(data.size()), 0, nullptr, true, "test.png"},
                   {0, 0, 0, nullptr, 0, 0, nullptr, false, nullptr}}
    {
        // qCompress() puts the uncompressed length in front as four big-endian bytes, and
        // overwriting them makes the stream misstate its size. A negative claimed leaves them
        // right.
        if (claimed >= 0)
            qToBigEndian<quint32>(quint32(claimed), data.data());
    }
};

} // namespace

// The registration is shared by the whole process, so a test that cleans it up must set it up
// again before it ends. registeredBeforeMain() has to stay first: later tests call
// qInitImages_Quorin() themselves and would hide a missing registration.
class ImagesTest : public QObject
{
    Q_OBJECT

private slots:
    void registeredBeforeMain();
    void fileOpen();
    void decodedOnce();
    void nearMisses_data();
    void nearMisses();
    void richTextAsksByName();
    void registration();
    void otherProviderStillAnswers();
    void badRecords_data();
    void badRecords();
};

void ImagesTest::registeredBeforeMain()
{
    QVERIFY(registeredImageFactory_Quorin());
    QVERIFY(QTextDocument::defaultResourceProvider());
}

void ImagesTest::fileOpen()
{
    const QImage image = request("fileopen.png");
    QCOMPARE(image.size(), QSize(16, 13));
    QCOMPARE(image.depth(), 32);
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    int transparent = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            QVERIFY(alpha == 0 || alpha == 255);
            transparent += alpha == 0;
        }
    }
    // 16 by 13 makes 208 pixels, and a count strictly between 0 and 208 means the image has both
    // transparent and opaque parts.
    QVERIFY(transparent > 0 && transparent < 16 * 13);
    // The folder's outline, top left, is drawn in dark brown.
    QCOMPARE(image.pixel(0, 2), qRgba(0x80, 0x60, 0x10, 0xff));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void ImagesTest::decodedOnce()
{
    // A new registration starts the count at 0, so the 1 below means that the second request was
    // answered from the first decoding.
    qCleanupImages_Quorin();
    qInitImages_Quorin();
    MimeSourceFactory_Quorin *factory = registeredImageFactory_Quorin();
    const QImage first = request("fileopen.png");
    const QImage second = request("fileopen.png");
    QCOMPARE(factory->decodeCount(), 1);
    QCOMPARE(first, second);
}

void ImagesTest::nearMisses_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("other case") << "FileOpen.png";
    QTest::newRow("no extension") << "fileopen";
    QTest::newRow("trailing blank") << "fileopen.png ";
    QTest::newRow("directory") << "images/fileopen.png";
    QTest::newRow("empty") << "";
}

void ImagesTest::nearMisses()
{
    QFETCH(QString, name);
    MimeSourceFactory_Quorin *factory = registeredImageFactory_Quorin();
    // Earlier tests may have made this factory decode already, so the count is compared with its
    // value from before instead of 0.
    const int decodes = factory->decodeCount();
    QVERIFY(!factory->data(name).isValid());
    QVERIFY(request(name).isNull());
    QCOMPARE(factory->decodeCount(), decodes);
    QVERIFY(!factory->data(QString()).isValid());
}

void ImagesTest::richTextAsksByName()
{
    qCleanupImages_Quorin();
    qInitImages_Quorin();
    QLabel label;
    label.setText("<img src=\"fileopen.png\">");
    label.adjustSize();
    QCOMPARE(registeredImageFactory_Quorin()->decodeCount(), 1);
    QVERIFY(label.sizeHint().width() >= 16 && label.sizeHint().height() >= 13);
}

void ImagesTest::registration()
{
    qInitImages_Quorin();
    MimeSourceFactory_Quorin *factory = registeredImageFactory_Quorin();
    qInitImages_Quorin();
    QCOMPARE(registeredImageFactory_Quorin(), factory);

    qCleanupImages_Quorin();
    QVERIFY(!registeredImageFactory_Quorin());
    QVERIFY(request("fileopen.png").isNull());
    qCleanupImages_Quorin();
    QVERIFY(!registeredImageFactory_Quorin());

    qInitImages_Quorin();
    QVERIFY(registeredImageFactory_Quorin());
    QCOMPARE(registeredImageFactory_Quorin()->decodeCount(), 0);
    QVERIFY(!request("fileopen.png").isNull());
    QCOMPARE(registeredImageFactory_Quorin()->decodeCount(), 1);
}

void ImagesTest::otherProviderStillAnswers()
{
    qCleanupImages_Quorin();
    QImage other(2, 2, QImage::Format_ARGB32);
    other.fill(Qt::red);
    // Set while the collection is unregistered, so that the next registration finds it in place:
    // names outside the collection must be passed on to it, and cleaning up must put it back.
    QTextDocument::setDefaultResourceProvider([other](const QUrl &url) {
        return url.toString() == QLatin1String("other.png") ? QVariant(other) : QVariant();
    });
    qInitImages_Quorin();
    QCOMPARE(request("other.png"), other);
    QVERIFY(!request("fileopen.png").isNull());
    qCleanupImages_Quorin();
    QCOMPARE(request("other.png"), other);
    QVERIFY(request("fileopen.png").isNull());
    // Removed first, so that the registration left for later tests has no foreign provider behind
    // it.
    QTextDocument::setDefaultResourceProvider(nullptr);
    qInitImages_Quorin();
}

void ImagesTest::badRecords_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("claimed");
    QTest::addColumn<bool>("decodes");
    // 4 by 3 pixels at 4 bytes each need exactly 48 bytes; the next rows miss that by 1 byte, by
    // one row of 16 and by one pixel too many.
    QTest::newRow("exact") << 4 << 3 << 48 << -1 << true;
    QTest::newRow("one byte short") << 4 << 3 << 47 << -1 << false;
    QTest::newRow("one row short") << 4 << 3 << 32 << -1 << false;
    QTest::newRow("too long") << 4 << 3 << 52 << -1 << false;
    QTest::newRow("empty") << 4 << 3 << 0 << -1 << false;
    // The header claims the right 48 while only 32 bytes come out, so comparing the claim alone
    // would let this one through.
    QTest::newRow("short stream, right length claimed") << 4 << 3 << 32 << 48 << false;
    QTest::newRow("huge length claimed") << 4 << 3 << 48 << 0x7fffffff << false;
    // 65536 times 65536 is 4294967296, which wraps to 0 in 32 bits, so the size cannot be checked
    // with a plain int product.
    QTest::newRow("huge size") << 65536 << 65536 << 48 << -1 << false;
    QTest::newRow("negative width") << -4 << 3 << 48 << -1 << false;
}

void ImagesTest::badRecords()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, pixels);
    QFETCH(int, claimed);
    QFETCH(bool, decodes);
    Record record(width, height, pixels, claimed);
    QCOMPARE(!MimeSourceFactory_Quorin::decode(record.records[0]).isNull(), decodes);
    MimeSourceFactory_Quorin factory(record.records);
    QCOMPARE(factory.data("test.png").isValid(), decodes);

    // Data that does not inflate at all.
    const unsigned char junk[] = {0x00, 0x00, 0x00, 0x30, 0x01, 0x02, 0x03};
    EmbedImage broken = record.records[0];
    broken.data = junk;
    // The length must change together with the pointer: the old one could lead past the 7 bytes of
    // junk.
    broken.compressed = sizeof(junk);
    QVERIFY(MimeSourceFactory_Quorin::decode(broken).isNull());
}

QTEST_MAIN(ImagesTest)
#include "tst_images.moc"
