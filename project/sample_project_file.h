// For tests: a project define file exactly as the editor writes it.
#pragma once

namespace project {

inline constexpr char SampleFile[] =
    "[Project Define File for SAMPLE]\r\n-NSAMPLE\r\n-ESAMPLE.EXE\r\n-CSample program\r\n"
    "-WC:\\SAMPLE\r\n-SA:\\COMMAND.COM\r\n-PC:\\BACKUP\r\n-R\r\n[Command & Tools Define]\r\n"
    "+AARCHIVE.EXE\r\n+BBUILD.BAT\r\n+C\r\n+D\r\n+EEDIT.EXE\r\n+F\r\n+G\r\n+H\r\n+I\r\n+J\r\n"
    "+K\r\n+L\r\n+M\r\n+N\r\n+O\r\n+PA:\\TALVO.EXE\r\n+Q\r\n[Target Files]\r\n"
    "-TSAMPLE.C\r\n-TSAMPLE.RC\r\n-ISAMPLE.ICO\r\n-BLOGO.BMP\r\n";

}  // namespace project
