/*
 * Linker command file of the NUVRAP4811: 32 KB main flash, 8 KB SRAM.
 *
 * The MEMORY block lists the device's memories. The first 16 KB of FLASH hold the update
 * application; the application slots are laid out after it by the generated slot files.
 */
-uinterrupt_vectors
--stack_size=256

MEMORY
{
    FLASH           (RX)  : origin = 0x00000000, length = 0x00008000
    SRAM            (RWX) : origin = 0x20000000, length = 0x00002000
    BCR_CONFIG      (R)   : origin = 0x41C00000, length = 0x00000080
    BSL_CONFIG      (R)   : origin = 0x41C00100, length = 0x00000080
}

SECTIONS
{
    .intvecs:   > 0x00000000
    .text   : palign(8) {} > FLASH
    .const  : palign(8) {} > FLASH
    .cinit  : palign(8) {} > FLASH
    .pinit  : palign(8) {} > FLASH
    .rodata : palign(8) {} > FLASH
    .ARM.exidx    : palign(8) {} > FLASH
    .init_array   : palign(8) {} > FLASH
    .binit        : palign(8) {} > FLASH

    .vtable :   > SRAM
    .args   :   > SRAM
    .data   :   > SRAM
    .bss    :   > SRAM
    .sysmem :   > SRAM
    .stack  :   > SRAM (HIGH)

    .BCRConfig  : {} > BCR_CONFIG
    .BSLConfig  : {} > BSL_CONFIG
}
