// An LZH archive read whole into memory and checked: every header and every member's
// data and CRC through libarchive, and the members one after the other up to the end
// mark. Only a whole archive is listed, extracted or added to.
#pragma once

#include <string>
#include <vector>

#include "platform/lzh/lzh_header.h"

namespace lzh {

struct Member {
  std::string name;  // as stored, folders separated by '/'
  bool folder = false;
  MemberSpan span;   // its header and data in the image, and what the header says
  std::string data;  // the original bytes, when kept
};

class Archive {
 public:
  // Reads the file at hostPath and checks it. Returns 1 when it is a whole LZH archive
  // with at least one member; else 0, and reason() says why ("truncated", "not an LZH
  // archive", "MAIN.C: CRC error"). The members' bytes are kept only with keepData:
  // a check or a listing has no use for them.
  int Load(const std::string& hostPath, bool keepData);

  // The same for an image already in memory.
  int Check(std::string image, bool keepData);

  const std::string& reason() const { return reason_; }
  const std::string& image() const { return image_; }
  const std::vector<Member>& members() const { return members_; }

 private:
  int Fail(const std::string& why);
  // Reads and checks the data of every member through libarchive. Returns 1, or Fail.
  int ReadMembers(const std::vector<MemberSpan>& spans, bool keepData);

  std::string image_;
  std::vector<Member> members_;
  std::string reason_;
};

// The bytes of the regular file at hostPath into *bytes. Returns "" or the reason.
std::string ReadWholeFile(const std::string& hostPath, std::string* bytes);

}  // namespace lzh
