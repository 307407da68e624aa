/*
 * Turns one telegram into values in MeasurementData and updates the view. ProcessEvaMessage reads
 * the record code and shows the telegram, then dispatches on the code. Sensor records go to
 * decodeSensor, the parameter record goes to decodeParameters, the comma record is passed over,
 * and any other code counts as a reject. Both decoders clean the telegram in place and read its
 * hex word windows, clipped at the CR LF. The sink then receives the telegram as cleaned, whatever
 * its record code.
 */
#include "link/telegram_decoder.h"

#include "common/text_format.h"
#include "link/telegram_text.h"

namespace evalink {

namespace {

// Positions of the sensor telegram's words and the lengths (CR LF included)
// a telegram must exceed for the later words to be read.
constexpr std::size_t kWordPosition[12] = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48};
// The telegram's length, CR LF included, only decides whether a word is read at all. A word that
// the CR LF cuts short is still read, from its leading digits, by windowValue.
constexpr std::size_t kStatusAfter = 28;
constexpr std::size_t kErrorsAfter = 37;
constexpr std::size_t kTemperaturesAfter = 45;
constexpr std::size_t kPeakAccelAfter = 51;

// Keeps the low 12 bits of a word: "F123" reads 0x0123, that is 291.
constexpr std::uint16_t kMask12 = 0x0FFF;
constexpr std::uint16_t kStatusMask = 0x3FFF;
constexpr std::uint16_t kSensorErrorMask = 0x1FFF;

// Parameter telegram: texts as received, the rest cleaned from kParameterHexStart.
constexpr std::size_t kSystemCodePosition = 4;
// The text fields sit end to end: system code at positions 4..8, version at 9..21, serial number
// at 38..45. The hex part starts right after the serial number.
constexpr std::size_t kSystemCodeLength = 5;
constexpr std::size_t kVersionPosition = 9;
constexpr std::size_t kVersionLength = 13;
constexpr std::size_t kSerialPosition = 38;
constexpr std::size_t kSerialLength = 8;
// Cleaning starts here, so the texts at positions 1..45 stay exactly as received.
constexpr std::size_t kParameterHexStart = 46;
constexpr std::size_t kSensorCountPosition = 46;
// Parameter word n (from 0) sits at position 48 + 4n, so word 2 is at 56.
constexpr std::size_t kFirstParameterWordPosition = 48;

}  // namespace

TelegramDecoder::TelegramDecoder(common::MeasurementData& data, DecoderView& view, DataLineSink* sink)
    : data_(data), view_(view), sink_(sink)
{
}

void TelegramDecoder::ProcessEvaMessage(std::string& telegram)
{
    // recordCodeOf gives -1 for a telegram shorter than three characters or with non-hex digits,
    // and -1 falls through to reject().
    const int recordCode = recordCodeOf(telegram);
    view_.showTelegram(telegram);
    if (MessageMirrorOn == 1)
        view_.appendToMessageMirror(telegram);

    // Sensor number is the code plus 1, so code 0x0F fills sensor 16.
    if (recordCode >= kFirstSensorRecord && recordCode <= kLastSensorRecord)
        decodeSensor(telegram, recordCode + 1);
    else if (recordCode == kParameterRecord)
        decodeParameters(telegram);
    else if (recordCode != kCommaRecord)
        reject();

    // The sink gets every telegram, rejected and comma records included, after any in-place
    // cleaning above.
    if (sink_)
        sink_->writeDataLine(telegram, recordCode);
}

void TelegramDecoder::decodeSensor(std::string& telegram, int sensor)
{
    // Start 4 leaves ":" and the record code as received. Everything after them up to the CR LF
    // becomes hex digits, and anything past the CR LF is cut off.
    CleanHexData(telegram, 4);
    // The length is taken after cleaning, so bytes after the CR LF never make later words
    // readable.
    const std::size_t length = telegram.size();
    const std::size_t limit = wordLimit(telegram);
    auto word = [&](int n, std::uint16_t mask) { return maskedWord(telegram, kWordPosition[n - 1], mask, limit); };
    auto signedAt = [&](int n) { return signedWord(telegram, kWordPosition[n - 1], limit); };

    // Words that a short telegram does not carry are stored as 0.
    std::int16_t w[12] = {};
    // Words 1-3, 5 and 6 keep 12 bits, while word 4 is a signed temperature: "FFF6" reads -10.
    w[0] = word(1, kMask12);
    w[1] = word(2, kMask12);
    w[2] = word(3, kMask12);
    w[3] = signedAt(4);
    w[4] = word(5, kMask12);
    w[5] = word(6, kMask12);
    if (length > kStatusAfter)
        w[6] = word(7, kStatusMask);
    if (length > kErrorsAfter) {
        w[7] = word(8, kSensorErrorMask);
        w[8] = word(9, kMask12);
    }
    if (length > kTemperaturesAfter) {
        w[9] = signedAt(10);
        w[10] = signedAt(11);
    }
    const bool peakAccel = length > kPeakAccelAfter;
    if (peakAccel)
        w[11] = signedAt(12);

    // Row and array index 0..15 for sensors 1..16.
    const auto i = static_cast<std::size_t>(sensor - 1);
    auto& row = data_.sensors.rows[i];
    // The first eleven words fill columns 0..10 in order. Word 12 goes to the PeakAccel column
    // instead.
    for (std::size_t k = 0; k < 11; ++k)
        row[k] = w[k];
    row[common::PeakAccel - 1] = w[11];

    common::EvaRecord& eva = data_.EvaData[0];
    eva.Opacity[i] = w[0];
    eva.OmcRelAlarm[i] = w[1];
    eva.Reference[i] = w[2];
    eva.Temperature[i] = w[3];
    eva.Oilmist[i] = w[4];
    eva.Transmission[i] = w[5];
    eva.StatusWord[i] = w[6];
    eva.SensorErrorWord[i] = w[7];
    eva.EvaErrorWord[i] = w[8];
    eva.TempTenths[i] = w[9];
    eva.TempDeviation[i] = w[10];
    eva.PeakAccel[i] = w[11];

    // Follows the latest sensor telegram only, so the caption can switch back and forth between
    // telegrams.
    data_.PeakAccelPresent = peakAccel;
    view_.setValueOneCaption(peakAccel ? kCaptionPeakAccel : kCaptionOpacity);
}

void TelegramDecoder::decodeParameters(std::string& telegram)
{
    view_.showEvaluatorMenu();

    common::EvaParameters& p = data_.parameters;
    // The texts are read before CleanHexData runs, so they keep any non-hex characters. textAt
    // gives a shorter or empty text for a short telegram.
    p.EvaSystemCode = textAt(telegram, kSystemCodePosition, kSystemCodeLength);
    p.EvaVersionText = textAt(telegram, kVersionPosition, kVersionLength);
    p.EvaSerialNo = textAt(telegram, kSerialPosition, kSerialLength);

    CleanHexData(telegram, kParameterHexStart);
    const std::size_t limit = wordLimit(telegram);
    // Two characters, so at most 255: "0C" gives 12.
    p.SensorCount = static_cast<std::int16_t>(windowValue(telegram, kSensorCountPosition, 2, limit) & kMask12);
    // Words that lie past the CR LF read 0.
    for (std::size_t n = 0; n < p.Words.size(); ++n)
        p.Words[n] = signedWord(telegram, kFirstParameterWordPosition + 4 * n, limit);

    common::EvaRecord& eva = data_.EvaData[0];
    eva.TdFirstSensor = p.word(common::EvaTdFirstSensor);
    eva.TdSensorCount = p.word(common::EvaTdSensorCount);
    eva.TdEnable = p.word(common::EvaTdEnable);
    eva.TdAlarmLevel = p.word(common::EvaTdAlarmLevel);
    eva.TdPreAlarmLevel = p.word(common::EvaTdPreAlarmLevel);
    eva.TdAlarmEnable = p.word(common::EvaTdAlarmEnable);

    // Sensors beyond the reported count are greyed out; nothing here brings
    // them back when a later telegram reports more.
    for (int i = p.SensorCount; i < common::kSensorCount; ++i)
        view_.greyOutSensor(i + 1);

    // Set only here, so it stays false until the first parameter telegram arrives.
    data_.SensorCountKnown = true;
}

void TelegramDecoder::reject()
{
    ++data_.RejectCount;
    // 20000 rejects become 20001, which falls back to 19900. The count then repeats between 19900
    // and 20000 and stays within int16_t.
    if (data_.RejectCount > kRejectCountCeiling)
        data_.RejectCount = kRejectCountFloor;
    view_.showRejectCount(common::PlainText(data_.RejectCount));
}

}  // namespace evalink
