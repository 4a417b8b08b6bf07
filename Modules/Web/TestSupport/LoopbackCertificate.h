#pragma once
// A self-signed certificate for 127.0.0.1 (a CA for itself) and its key, made fresh in the process,
// for test servers that speak TLS; its PEM file is what a client trusts to verify them.
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <string>

struct LoopbackCertificate
{
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    LoopbackCertificate();
    ~LoopbackCertificate();
    LoopbackCertificate(const LoopbackCertificate&) = delete;
    LoopbackCertificate& operator=(const LoopbackCertificate&) = delete;

    // False when the file cannot be written.
    bool WritePEM(const std::string& path) const;
};
