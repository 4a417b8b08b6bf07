// The test certificate: an EC key on prime256v1, valid from an hour ago for a day, with the
// address as subject name and alternative name.
#include "Modules/Web/TestSupport/LoopbackCertificate.h"

#include <cstdio>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <utility>

// Builds the key and certificate in the constructor, signs the certificate with its own key, and
// frees both in the destructor. WritePEM writes out only the certificate, so the private key never
// leaves the process by that path.
LoopbackCertificate::LoopbackCertificate()
{
    key = EVP_EC_gen("prime256v1");
    certificate = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the version that allows the extensions added
    // below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // The issuer is the subject itself, which makes the certificate self-signed.
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, matching the self-signing.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const std::pair<int, const char*> extensions[] = {{NID_subject_alt_name, "IP:127.0.0.1"},
                                                      {NID_basic_constraints, "critical,CA:TRUE"}};
    for (const auto& extension : extensions)
    {
        X509_EXTENSION* made = X509V3_EXT_conf_nid(nullptr, &context, extension.first, extension.second);
        X509_add_ext(certificate, made, -1);
        // X509_add_ext stores a copy, so the original has to be freed here.
        X509_EXTENSION_free(made);
    }
    // Signing comes last because the signature covers every field and extension set above; a later
    // change would invalidate it.
    X509_sign(certificate, key, EVP_sha256());
}

LoopbackCertificate::~LoopbackCertificate()
{
    X509_free(certificate);
    EVP_PKEY_free(key);
}

bool LoopbackCertificate::WritePEM(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    PEM_write_X509(file, certificate);
    std::fclose(file);
    return true;
}
