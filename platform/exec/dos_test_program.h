// For tests: a tiny MS-DOS program, MAKE.COM, assembled by hand, so that no DOS program
// of anyone else is needed. "MAKE.COM NAME" creates the file NAME (a DOS path, up to the
// first blank) holding "made by a DOS program" and a CR LF, and ends with status 0; when
// the file cannot be made it ends with status 1. TAIL.COM writes its command tail, as
// MS-DOS gave it, into TAIL.TXT in the current folder.
#pragma once

#include <string>

namespace win {

inline std::string DosTestProgram() {
  static const unsigned char bytes[] = {
      0xBE, 0x81, 0x00,        // 0100  mov si, 81h       ; the command tail
      0xAC,                    // 0103  lodsb             ; skip the blanks before the name
      0x3C, 0x20,              // 0104  cmp al, ' '
      0x74, 0xFB,              // 0106  je 0103
      0x4E,                    // 0108  dec si
      0x89, 0xF2,              // 0109  mov dx, si        ; the name starts here
      0xAC,                    // 010B  lodsb             ; find its end: a blank or CR
      0x3C, 0x20,              // 010C  cmp al, ' '
      0x74, 0x04,              // 010E  je 0114
      0x3C, 0x0D,              // 0110  cmp al, 0Dh
      0x75, 0xF7,              // 0112  jne 010B
      0xC6, 0x44, 0xFF, 0x00,  // 0114  mov byte [si-1], 0
      0xB4, 0x3C,              // 0118  mov ah, 3Ch       ; create the file
      0x31, 0xC9,              // 011A  xor cx, cx
      0xCD, 0x21,              // 011C  int 21h
      0x72, 0x15,              // 011E  jc 0135
      0x89, 0xC3,              // 0120  mov bx, ax        ; write the text
      0xB4, 0x40,              // 0122  mov ah, 40h
      0xB9, 0x17, 0x00,        // 0124  mov cx, 23
      0xBA, 0x3A, 0x01,        // 0127  mov dx, 013Ah
      0xCD, 0x21,              // 012A  int 21h
      0xB4, 0x3E,              // 012C  mov ah, 3Eh       ; close it
      0xCD, 0x21,              // 012E  int 21h
      0xB8, 0x00, 0x4C,        // 0130  mov ax, 4C00h     ; end with status 0
      0xCD, 0x21,              // 0133  int 21h
      0xB8, 0x01, 0x4C,        // 0135  mov ax, 4C01h     ; end with status 1
      0xCD, 0x21,              // 0138  int 21h
  };
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes) +
         "made by a DOS program\r\n";  // 013A
}

inline std::string DosTailProgram() {
  static const unsigned char bytes[] = {
      0xB4, 0x3C,              // 0100  mov ah, 3Ch       ; create TAIL.TXT
      0x31, 0xC9,              // 0102  xor cx, cx
      0xBA, 0x28, 0x01,        // 0104  mov dx, 0128h
      0xCD, 0x21,              // 0107  int 21h
      0x72, 0x18,              // 0109  jc 0123
      0x89, 0xC3,              // 010B  mov bx, ax        ; write the tail
      0xB4, 0x40,              // 010D  mov ah, 40h
      0x31, 0xC9,              // 010F  xor cx, cx
      0x8A, 0x0E, 0x80, 0x00,  // 0111  mov cl, [0080h]   ; its length
      0xBA, 0x81, 0x00,        // 0115  mov dx, 0081h     ; its bytes
      0xCD, 0x21,              // 0118  int 21h
      0xB4, 0x3E,              // 011A  mov ah, 3Eh       ; close it
      0xCD, 0x21,              // 011C  int 21h
      0xB8, 0x00, 0x4C,        // 011E  mov ax, 4C00h     ; end with status 0
      0xCD, 0x21,              // 0121  int 21h
      0xB8, 0x01, 0x4C,        // 0123  mov ax, 4C01h     ; end with status 1
      0xCD, 0x21,              // 0126  int 21h
  };
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes) +
         std::string("TAIL.TXT", 9);  // 0128, with its NUL
}

}  // namespace win
