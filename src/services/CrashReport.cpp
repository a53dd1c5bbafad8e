/*
 * Writes the crash files from data fixed in advance, using only system calls. Prepare copies the
 * folder and version into member arrays and opens the folder once, so the folder descriptor is
 * what Write relies on later. Write names the report after the crash time, writes the two small
 * text files, and then streams the report through CReportWriter. CReportWriter collects text in a
 * 4096-byte buffer, and each section helper (registers, frames, stack, memory map) appends to that
 * same writer in order.
 */
#include "services/CrashReport.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
// The number of stack bytes WriteStack dumps: 512 bytes give 32 rows of 16.
constexpr size_t kStackBytes = 512;

/// Buffered output to a file descriptor with number formatting; no allocation.
class CReportWriter {
public:
    explicit CReportWriter(int fd) : m_fd(fd) {}
    // Flushing on destruction delivers buffered text even on an early return; after an explicit
    // Flush the buffer is empty and this does nothing.
    ~CReportWriter() { Flush(); }

    CReportWriter& Text(const char* text) { return Text(text, std::strlen(text)); }
    CReportWriter& Text(const char* text, size_t length) {
        while (length > 0) {
            // The buffer is written out only when full, so a text longer than 4096 bytes passes
            // through in several rounds of this loop.
            if (m_used == sizeof m_buffer)
                Flush();
            const size_t n = std::min(length, sizeof m_buffer - m_used);
            std::memcpy(m_buffer + m_used, text, n);
            m_used += n;
            text += n;
            length -= n;
        }
        return *this;
    }
    CReportWriter& Decimal(int64_t value) {
        char digits[24];
        size_t n = 0;
        // The magnitude is taken in unsigned arithmetic so that INT64_MIN negates without overflow
        // (0 - 2^63 wraps to 2^63); 19 digits and a sign fit in the 24 bytes.
        uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        if (value < 0)
            digits[n++] = '-';
        // Digits are stored least significant first and written back in reverse: -42 is stored as
        // '2','4','-' and written as "-42".
        while (n > 0)
            Text(&digits[--n], 1);
        return *this;
    }
    /// "0x" and `width` hex digits (at least as many as needed).
    CReportWriter& Hex(uint64_t value, int width = 16) {
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value > 0);
        // Padding stops at 16 digits: Hex(0xab) gives "0x00000000000000ab" and Hex(0xab, 1) gives
        // "0xab".
        while (n < width && n < 16)
            digits[n++] = '0';
        Text("0x");
        while (n > 0)
            Text(&digits[--n], 1);
        return *this;
    }
    CReportWriter& Pointer(const void* p) { return Hex(reinterpret_cast<uintptr_t>(p)); }
    bool Flush() {
        size_t done = 0;
        while (done < m_used) {
            const ssize_t n = ::write(m_fd, m_buffer + done, m_used - done);
            if (n < 0 && errno == EINTR)
                continue;
            // A zero-byte or failed write stops the flush; m_failed is never reset, so one failure
            // makes every later Flush report false.
            if (n <= 0) {
                m_failed = true;
                break;
            }
            done += static_cast<size_t>(n);
        }
        // The buffer is emptied even after a failure, so later text is still accepted but never
        // reaches the file.
        m_used = 0;
        return !m_failed;
    }
    bool Failed() const { return m_failed; }

private:
    int m_fd;
    char m_buffer[4096];
    size_t m_used = 0;
    bool m_failed = false;
};

/// Copies `text` into `out` (capacity `size`); false when it does not fit.
bool CopyText(char* out, size_t size, const char* text, size_t length) {
    // One byte is kept for the terminator: with size 32, at most 31 characters fit.
    if (length + 1 > size)
        return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

int CreateFileIn(int folderFd, const char* name) {
    int fd;
    do {
        // O_NOFOLLOW refuses a symbolic link at the name, and O_TRUNC replaces a file of the same
        // name, such as a second report in the same second.
        fd = ::openat(folderFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteTextFile(int folderFd, const char* name, const char* text) {
    const int fd = CreateFileIn(folderFd, name);
    if (fd < 0)
        return false;
    bool ok;
    {
        CReportWriter out(fd);
        out.Text(text);
        ok = out.Flush();
    }
    ::close(fd);
    return ok;
}

void WriteRegisters(CReportWriter& out, const ucontext_t& context) {
#if defined(__x86_64__)
    struct Named {
        const char* name;
        int index;
    };
    static constexpr Named kRegisters[] = {
        {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX},   {"rdx", REG_RDX}, {"rsi", REG_RSI},
        {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP},   {"r8", REG_R8},   {"r9", REG_R9},
        {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12},   {"r13", REG_R13}, {"r14", REG_R14},
        {"r15", REG_R15}, {"rip", REG_RIP}, {"eflags", REG_EFL}};
    int column = 0;
    for (const Named& r : kRegisters) {
        out.Text("  ").Text(r.name).Text(" ").Hex(
            static_cast<uint64_t>(context.uc_mcontext.gregs[r.index]));
        // A line break follows every fourth register; the 17th and 18th share a fifth line, which
        // the newline after the loop ends.
        out.Text(++column % 4 == 0 ? "\n" : "");
    }
    out.Text("\n");
#elif defined(__aarch64__)
    // x0 to x30, four per line; x28 to x30 are left on an open line, which sp, pc and pstate then
    // continue.
    for (int i = 0; i < 31; ++i) {
        out.Text("  x").Decimal(i).Text(" ").Hex(context.uc_mcontext.regs[i]);
        out.Text((i + 1) % 4 == 0 ? "\n" : "");
    }
    out.Text("  sp ").Hex(context.uc_mcontext.sp).Text("  pc ").Hex(context.uc_mcontext.pc);
    out.Text("  pstate ").Hex(context.uc_mcontext.pstate).Text("\n");
#else
    (void)context;
    out.Text("  (not available on this processor)\n");
#endif
}

uintptr_t ProgramCounter(const ucontext_t& context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context.uc_mcontext.pc);
#else
    (void)context;
    // Zero means unknown: WriteStack then prints "(not readable)", and WriteFrames matches no
    // frame as the faulting one.
    return 0;
#endif
}

uintptr_t StackPointer(const ucontext_t& context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context.uc_mcontext.sp);
#else
    (void)context;
    return 0;
#endif
}

/// Each frame as its address, then module, offset in the module and nearest exported symbol.
/// Frames other than the interrupted instruction hold return addresses, which may already lie
/// past the end of the calling function (a call to a function that never returns); they are
/// looked up, and their offsets given, one byte earlier, inside the call instruction.
void WriteFrames(CReportWriter& out, const CrashRecord& record, uintptr_t faultPc) {
    for (int i = 0; i < record.frameCount; ++i) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(record.frames[i]);
        // A zero address is left as it is, so subtracting one cannot wrap around to the top of the
        // address space.
        const uintptr_t lookup = address == faultPc || address == 0 ? address : address - 1;
        out.Text("  #").Decimal(i).Text(" ").Hex(address);
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(lookup), &info) != 0 && info.dli_fname) {
            out.Text(" ").Text(info.dli_fname).Text(" (+");
            // The module offset is printed with a minimum width of 1: a lookup of 0x5123 in a
            // module loaded at 0x5000 prints "(+0x123)".
            out.Hex(lookup - reinterpret_cast<uintptr_t>(info.dli_fbase), 1).Text(")");
            if (info.dli_sname && info.dli_saddr) {
                out.Text(" ").Text(info.dli_sname).Text("+");
                out.Hex(lookup - reinterpret_cast<uintptr_t>(info.dli_saddr), 1);
            }
        }
        out.Text("\n");
    }
}

/// Bytes from the stack pointer upwards, read so that an unmapped address cannot fault.
void WriteStack(CReportWriter& out, uintptr_t stackPointer) {
    unsigned char bytes[kStackBytes];
    iovec local{bytes, sizeof bytes};
    iovec remote{reinterpret_cast<void*>(stackPointer), sizeof bytes};
    // Reading through the process's own pid makes the kernel report a bad address as a failure
    // instead of raising SIGSEGV; a partial read dumps only the bytes obtained.
    const ssize_t n = stackPointer ? ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) : -1;
    if (n <= 0) {
        out.Text("  (not readable)\n");
        return;
    }
    // Each row starts with its address; the last row is shorter when fewer than 512 bytes were
    // read.
    for (ssize_t row = 0; row < n; row += 16) {
        out.Text("  ").Hex(stackPointer + static_cast<uintptr_t>(row)).Text(":");
        for (ssize_t i = row; i < row + 16 && i < n; ++i) {
            const char pair[3] = {"0123456789abcdef"[bytes[i] >> 4],
                                  "0123456789abcdef"[bytes[i] & 15], ' '};
            out.Text(" ").Text(pair, 2);
        }
        out.Text("\n");
    }
}

void WriteMemoryMap(CReportWriter& out) {
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.Text("  (not readable)\n");
        return;
    }
    char buffer[4096];
    // The map is copied verbatim in 4096-byte pieces until end of file or an error.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.Text(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
}
} // namespace

CCrashReport::~CCrashReport() {
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

bool CCrashReport::Prepare(const std::string& folder, const std::string& versionText) {
    std::string trimmed = folder;
    // Trailing slashes are dropped, but a lone "/" is kept: "/tmp/crash//" becomes "/tmp/crash".
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (trimmed.empty() || !CopyText(m_folder, sizeof m_folder, trimmed.data(), trimmed.size()) ||
        !CopyText(m_version, sizeof m_version, versionText.data(), versionText.size()))
        return false;
    m_folderLength = trimmed.size();
    // O_NOFOLLOW refuses a folder given as a symbolic link; the old descriptor is closed only
    // after the new one has opened.
    const int fd = ::open(m_folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (m_folderFd >= 0)
        ::close(m_folderFd);
    m_folderFd = fd;
    return true;
}

const char* CCrashReport::SignalName(int signalNumber) {
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGBUS:
        return "SIGBUS";
    default:
        return "signal";
    }
}

bool CCrashReport::Write(const CrashRecord& record, int64_t seconds) {
    // Without a successful Prepare, nothing is written.
    if (m_folderFd < 0)
        return false;

    // folder + "/CrashReport_" + t + ".dmp"
    char name[64];
    {
        char digits[24];
        int n = 0;
        // Negative times are clamped to 0. Seconds 42 give "CrashReport_42.dmp"; the longest name
        // (12 + 20 + 4 characters and a terminator) fits in 64 bytes.
        uint64_t t = seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
        do {
            digits[n++] = static_cast<char>('0' + t % 10);
            t /= 10;
        } while (t > 0);
        size_t used = sizeof kReportPrefix - 1;
        std::memcpy(name, kReportPrefix, used);
        while (n > 0)
            name[used++] = digits[--n];
        // sizeof includes the suffix's terminator, so this also ends the name.
        std::memcpy(name + used, kReportSuffix, sizeof kReportSuffix);
    }
    // A folder of up to kMaxPath characters, the "/", and a name of up to 37 bytes fit in the
    // kMaxPath + 64 array.
    std::memcpy(m_reportPath, m_folder, m_folderLength);
    m_reportPath[m_folderLength] = '/';
    std::memcpy(m_reportPath + m_folderLength + 1, name, std::strlen(name) + 1);

    // The results are ignored, and these files come first, so lastcrash.info names the report even
    // when the report cannot be created.
    WriteTextFile(m_folderFd, kLastCrashFile, m_reportPath);
    WriteTextFile(m_folderFd, kVersionFile, m_version);

    const int fd = CreateFileIn(m_folderFd, name);
    if (fd < 0)
        return false;
    bool ok;
    {
        CReportWriter out(fd);
        out.Text("VARNU Studio crash report\n");
        out.Text("Version: ").Text(m_version).Text("\n");
        out.Text("Time: ").Decimal(seconds).Text("\n");
        out.Text("Process: ").Decimal(record.processId).Text("\n");
        out.Text("Thread: ").Decimal(record.threadId).Text("\n");
        out.Text("Signal: ").Decimal(record.signalNumber).Text(" (");
        out.Text(SignalName(record.signalNumber)).Text("), code ").Decimal(record.signalCode);
        out.Text(", address ").Pointer(record.faultAddress).Text("\n");
        out.Text("\nRegisters:\n");
        if (record.hasContext)
            WriteRegisters(out, record.context);
        else
            out.Text("  (none)\n");
        out.Text("\nBacktrace:\n");
        // Without a context, faultPc is 0, so every nonzero frame is looked up one byte earlier.
        WriteFrames(out, record, record.hasContext ? ProgramCounter(record.context) : 0);
        out.Text("\nStack:\n");
        WriteStack(out, record.hasContext ? StackPointer(record.context) : 0);
        out.Text("\nMemory map:\n");
        WriteMemoryMap(out);
        // Since a failure is never reset, this result covers every write to the report, not only
        // the last buffer.
        ok = out.Flush();
    }
    ::close(fd);
    return ok;
}
