/*
 * Clears CAP_DAC_OVERRIDE from the effective capabilities while an object lives, and its
 * destructor restores the saved sets.
 */
#pragma once
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace strivela::test {

// While this lives, file permissions hold for this process even when it runs as root.
class WithoutFileOverride {
public:
    WithoutFileOverride()
    {
        // When the sets cannot be read, m_dropped stays false and the destructor restores nothing.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Only the effective bit goes; the permitted set keeps it, which is what allows the
        // destructor to raise it again.
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutFileOverride()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutFileOverride(const WithoutFileOverride &) = delete;
    WithoutFileOverride &operator=(const WithoutFileOverride &) = delete;

private:
    // Version 3 splits each set into two 32-bit words, hence the arrays of two.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

} // namespace strivela::test
