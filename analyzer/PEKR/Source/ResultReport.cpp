/*
 * Writes a result record as plain text: a block of labelled values for each peak, an empty line,
 * then one row for each baseline. The record is only read, and values go out exactly as stored,
 * with nothing recomputed. Number formatting is whatever the caller has set on the stream, since
 * no precision or width is chosen here. Labels carry their own tabs and padding, so a new one
 * should be padded to the same length to keep the colons aligned.
 */
#include "ResultReport.h"

namespace {

// A template lets numbers and code strings share one layout; the value goes through the stream's
// own operator for its type. Ending with endl also flushes the stream after each value.
template <class T>
void line(std::ostream& out, const char* label, const T& value) {
  out << label << value << std::endl;
}

}  // namespace

std::ostream& FormatResults(INT_RESULTS& res, std::ostream& out) {
  out << "PEAKS :" << std::endl;
  // The null test sits in the loop condition, so a record with a count but no array still prints
  // its heading and no rows.
  for (int32_t i = 0; i < res.NumberOfPeaks && res.Peaks != nullptr; ++i) {
    const INT_RESULT_PEAK& p = res.Peaks[i];
    // No line break here: the first label continues this row, as in "#1", a tab and the start
    // time. Numbers count from 1, while indexes in the record count from 0.
    out << "#" << (i + 1);
    line(out, " \tstart     : ", p.StartTime);
    line(out, " \tRT        : ", p.RetentionTime);
    line(out, " \tstop      : ", p.EndTime);
    line(out, " \theight    : ", p.Height);
    line(out, " \tBL_Height : ", p.BaseLineHeight_AtRetTime);
    line(out, " \tarea      : ", p.Area);
    line(out, " \ttime      : ", p.RetentionTime);
    line(out, " \tlft inf pt: ", p.LeftInflexionPointTime);
    line(out, " \trgt inf pt: ", p.RightInflexionPointTime);
    line(out, " \tlft err   : ", p.LeftInflexionPointErrorCode);
    line(out, " \trgt err   : ", p.RightInflexionPointErrorCode);
    line(out, " \tlft tg A  : ", p.LeftTgCoeffA);
    line(out, " \tlft tg B  : ", p.LeftTgCoeffB);
    line(out, " \trgt tg A  : ", p.RightTgCoeffA);
    line(out, " \trgt tg B  : ", p.RightTgCoeffB);
    line(out, " \tasy phr eu: ", p.ASYMETRY_PHARMACOP_EUROP);
    line(out, " \tasy usp.. : ", p.ASYMETRY_USP_EMG_EP_ASTM);
    line(out, " \tasy hw 44 : ", p.ASYMETRY_HALF_WIDTHS_44);
    line(out, " \tasy hw 10 : ", p.ASYMETRY_HALF_WIDTHS_10);
    line(out, " \tint tg t1 : ", p.InterTgLb_X1);
    line(out, " \tint tg t2 : ", p.InterTgLb_X2);
    line(out, " \tthpl s2   : ", p.THPLATES_SIGMA2);
    line(out, " \tthpl s3   : ", p.THPLATES_SIGMA3);
    line(out, " \tthpl s4   : ", p.THPLATES_SIGMA4);
    line(out, " \tthpl s5   : ", p.THPLATES_SIGMA5);
    line(out, " \tthpl usp  : ", p.THPLATES_USP);
    line(out, " \tthpl astm : ", p.THPLATES_EP_ASTM);
    line(out, " \tthpl emg  : ", p.THPLATES_EMG);
    line(out, " \tthpl areah: ", p.THPLATES_AREAHEIGHT);
    line(out, " \twd base   : ", p.Width_TgBase);
    line(out, " \twd 4.4%   : ", p.Width_4p4);
    line(out, " \twd 5.0%   : ", p.Width_5p);
    line(out, " \twd 10%    : ", p.Width_10p);
    line(out, " \twd 13.4%  : ", p.Width_13p4);
    line(out, " \twd 32.4%  : ", p.Width_32p4);
    line(out, " \twd 50%    : ", p.Width_50p);
    line(out, " \twd 60.7%  : ", p.Width_60p7);
    line(out, " \tmoment 1  : ", p.Moment1);
    line(out, " \tmoment 2  : ", p.Moment2);
    line(out, " \tmoment 3  : ", p.Moment3);
    line(out, " \tmoment 4  : ", p.Moment4);
    line(out, " \tskew      : ", p.Skew);
    line(out, " \tkurtosis  : ", p.Kurtosis);
    line(out, " \tlwd 4.4%  : ", p.Left_Width_4p4);
    line(out, " \tlwd 5%    : ", p.Left_Width_5p);
    line(out, " \tlwd 10%   : ", p.Left_Width_10p);
    line(out, " \tlwd 13.4% : ", p.Left_Width_13p4);
    line(out, " \tlwd 32.4% : ", p.Left_Width_32p4);
    line(out, " \tlwd 50%   : ", p.Left_Width_50p);
    line(out, " \tlwd 60.7% : ", p.Left_Width_60p7);
    // Streaming a null character pointer is undefined, so a peak without a code prints an empty
    // value.
    line(out, " \tcode      : ", p.code == nullptr ? "" : p.code);
    line(out, " \tsep. code : ", p.separationCode);
  }
  out << std::endl;
  out << "LINES :" << std::endl;
  for (int32_t i = 0; i < res.NumberOfLines && res.Lines != nullptr; ++i) {
    const INT_RESULT_LINE& l = res.Lines[i];
    // A line takes a single row, with its times first and then its values at both ends.
    out << "#" << (i + 1) << " \tstart:" << l.StartTime << " \tstop:" << l.EndTime << " \thbeg:" << l.StartValue
        << " \thend:" << l.EndValue << std::endl;
  }
  return out;
}
