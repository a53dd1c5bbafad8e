#pragma once
// Sets the FPU to flush denormal numbers to zero for the lifetime of the object and restores
// the previous mode afterwards, so decaying filter and delay tails never fall into the slow
// denormal range. Create one on the stack around block processing on the mixer thread.

#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define VARNU_DENORMALS_SSE 1
#endif

class DenormalGuard {
public:
    DenormalGuard() noexcept {
#if defined(VARNU_DENORMALS_SSE)
        m_saved = _mm_getcsr();
        _mm_setcsr(m_saved | 0x8040u); // flush-to-zero and denormals-are-zero
#elif defined(__aarch64__)
        uint64_t fpcr;
        asm volatile("mrs %0, fpcr" : "=r"(fpcr));
        m_saved = fpcr;
        asm volatile("msr fpcr, %0" : : "r"(fpcr | (uint64_t{1} << 24)));
#endif
    }
    ~DenormalGuard() {
#if defined(VARNU_DENORMALS_SSE)
        _mm_setcsr(static_cast<unsigned>(m_saved));
#elif defined(__aarch64__)
        asm volatile("msr fpcr, %0" : : "r"(m_saved));
#endif
    }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    uint64_t m_saved = 0;
};
